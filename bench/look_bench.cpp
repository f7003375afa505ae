// The look's cost of a theme switch: rendering the gallery (cards, icon and action buttons, glass
// previews, every symbol) again after the theme changed, against rendering it with nothing changed and
// against building it afresh. Offscreen, software renderer, as the tests run.
#include "model/panel_theme.h"
#include "support/qt_bench_main.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/look_modules.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

struct Gallery {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    Gallery() {
        ui::useLookModules(engine);
        window.resize(400, 345);
        QQmlComponent component(&engine);
        component.setData("import Brevaly.Look\nLookGallery {}\n", QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) std::abort();
        root->setSize({400, 345});
        root->setParentItem(window.contentItem());
        window.show();
        render();
    }
    // One synchronous frame of the current state.
    QImage render() { return window.grabWindow(); }
};

void BM_GalleryFrameUnchanged(benchmark::State& state) {
    qt_bench::application();
    Gallery gallery;
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery.render());
}
BENCHMARK(BM_GalleryFrameUnchanged)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrameAfterThemeSwitch(benchmark::State& state) {
    qt_bench::application();
    Gallery gallery;
    std::size_t next = 0;
    for (auto _ : state) {
        PanelTheme::setSelected(kAllThemes[++next % kAllThemes.size()]);
        benchmark::DoNotOptimize(gallery.render());
    }
    PanelTheme::setSelected(AppearanceTheme::classic);
}
BENCHMARK(BM_GalleryFrameAfterThemeSwitch)->Unit(benchmark::kMicrosecond);

void BM_GalleryBuiltAfresh(benchmark::State& state) {
    qt_bench::application();
    for (auto _ : state) {
        Gallery gallery;
        benchmark::DoNotOptimize(gallery.root.get());
    }
}
BENCHMARK(BM_GalleryBuiltAfresh)->Unit(benchmark::kMicrosecond);

} // namespace
