/*
 * Shows a small, click-through display of a device's volume and takes it away after a delay. The
 * first show builds the window and the QML engine; contentFor adds one view per style when it is
 * first needed. Each later show reuses them: it fills in the properties, swaps views if the style
 * changed, places the window and arms a new hide timer. hideToken_ decides which timer still
 * counts.
 */
#include "shell/volume_hud_controller.h"

#include "platform/dispatch.h"
#include "platform/qt/screens.h"
#include "ui/look/look_environment.h"
#include "ui/look/look_modules.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// References the statically linked QML plugin, which the linker could otherwise drop.
Q_IMPORT_QML_PLUGIN(Brevaly_HudPlugin)

namespace shell {

VolumeHUDController::VolumeHUDController() = default;

VolumeHUDController::~VolumeHUDController() {
    // The views go first, while the window they are shown in and the engine that made them still
    // exist; view_ merely points at one of them.
    view_ = nullptr;
    views_.clear();
    panel_.reset();
}

QRectF VolumeHUDController::frame(const QRectF& visible, const std::string& position) {
    const double left = visible.center().x() - kWidth / 2;
    double top;
    if (position == "top") {
        top = visible.top() + 36;
    } else if (position == "center") {
        top = visible.center().y() - kHeight / 2;
    } else {
        // Measured from the bottom edge to the display's top: a visible bottom of 900 gives 756.
        // An unknown position lands here as well.
        top = visible.bottom() - 144;
    }
    return QRectF(left, top, kWidth, kHeight);
}

QString VolumeHUDController::valueText(float volume, bool muted) {
    if (muted) return QStringLiteral("静音");
    // NaN is caught first because clamp would pass it on, and converting it to long is undefined.
    // A volume of 0.625 becomes 62.5 and prints as "63%".
    const double level = std::isnan(volume) ? 0.0 : std::clamp(static_cast<double>(volume), 0.0, 1.0);
    return QString::number(static_cast<long>(std::round(level * 100))) + QLatin1Char('%');
}

QString VolumeHUDController::symbolName(AudioDirection direction, bool muted) {
    if (direction == AudioDirection::input)
        return muted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill");
    return muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
}

void VolumeHUDController::show(const std::string& device, float volume, bool muted, AudioDirection direction,
                               const InterfaceSettings& settings) {
    if (!settings.hudEnabled) return;
    // Disarms the timer of the previous show, so that it cannot hide the display in the middle of
    // this one.
    hideToken_.reset();

    if (!panel_) {
        panel_ = std::make_unique<platform::qt::Window>();
        panel_->setLevel(platform::qt::Window::kStatusLevel);
        panel_->setCanBecomeKey(false);
        panel_->setIgnoresMouseEvents(true);
        panel_->setCollectionBehavior(kCollectionBehavior);
        panel_->quickWindow().setColor(Qt::transparent);
        panel_->setFrame(QRectF(0, 0, kWidth, kHeight));
        panel_->setRoundedOutline(16); // the view's corner radius
        engine_ = std::make_unique<QQmlEngine>();
        ui::useLookModules(*engine_);
    }

    const bool dark = settings.hudStyle == "dark";
    // The dark style is dark whatever the application's appearance; the glass style follows it.
    ui::LookEnvironment::setWindowAppearance(&panel_->quickWindow(),
                                             dark ? std::optional<bool>(true) : std::nullopt);
    QQuickItem* view = contentFor(dark);
    view->setProperty("device", QString::fromStdString(device));
    view->setProperty("volume", static_cast<double>(volume));
    view->setProperty("muted", muted);
    view->setProperty("symbolName", symbolName(direction, muted));
    view->setProperty("valueText", valueText(volume, muted));
    // The new view already has its values when it becomes visible, and the old one is hidden
    // first, so the two styles never overlap.
    if (view_ != view) {
        if (view_) view_->setVisible(false);
        view->setVisible(true);
        view_ = view;
    }

    const platform::qt::Screens& screens = platform::qt::Screens::current();
    std::optional<platform::qt::Screen> screen = screens.screenAt(screens.mouseLocation());
    if (!screen) screen = screens.mainScreen();
    if (!screen) return;

    panel_->setFrame(frame(screen->visibleFrame, settings.hudPosition));
    panel_->orderFront();

    auto token = std::make_shared<int>(0);
    hideToken_ = token;
    platform::dispatcher().main().asyncAfter(kHideDelay, [weak = std::weak_ptr<int>(token), this] {
        // The token is tested before this is touched. hideToken_ is its only lasting owner, so a
        // newer show, hide or the controller's destruction leaves it expired and the late callback
        // does nothing.
        if (weak.expired()) return;
        hideToken_.reset();
        if (panel_) panel_->orderOut();
    });
}

QQuickItem* VolumeHUDController::contentFor(bool dark) {
    std::unique_ptr<QQuickItem>& slot = views_[dark];
    if (slot) return slot.get();
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Brevaly/Hud/VolumeHUDView.qml")));
    // beginCreate leaves the object unfinished, so that dark is set before completeCreate runs the
    // view's completion handlers.
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.beginCreate(engine_->rootContext())));
    if (!view)
        throw std::runtime_error("the volume display could not be made: " +
                                 component.errorString().toStdString());
    view->setProperty("dark", dark);
    view->setVisible(false);
    component.completeCreate();
    view->setParentItem(panel_->quickWindow().contentItem());
    // Stored only once complete: if creation throws, the slot stays empty and the next show tries
    // again.
    slot = std::move(view);
    return slot.get();
}

void VolumeHUDController::hide() {
    // Without this, a timer still pending would order the panel out a second time.
    hideToken_.reset();
    if (panel_) panel_->orderOut();
}

} // namespace shell
