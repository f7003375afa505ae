// A shell test around the settings window of the launched delegate, on a wide screen so that the window
// fits beside the panel: opening it as the panel does, finding the view's items and clicking them with the
// real mouse (the page scrolled first, as the wheel would, so the item shows).
#pragma once

#include "delegate_fixture.h"
#include "platform/qt/screens.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace shelltest {

// Installs a 1440 × 900 screen for the fixture's life.
class WideScreen {
  protected:
    WideScreen() {
        screens_->setScreens({platform::qt::FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900))});
        previous_ = platform::qt::Screens::install(screens_);
    }
    ~WideScreen() { platform::qt::Screens::install(previous_); }

  private:
    std::shared_ptr<platform::qt::FakeScreens> screens_ = std::make_shared<platform::qt::FakeScreens>();
    std::shared_ptr<platform::qt::Screens> previous_;
};

class SettingsFixture : private WideScreen, public LaunchedDelegateFixture {
  protected:
    explicit SettingsFixture(const std::string& name) : LaunchedDelegateFixture(name) {}

    ui::SettingsWindowController& open(ui::SettingsSection section = ui::SettingsSection::general,
                                       ui::DeviceSettingsTab tab = ui::DeviceSettingsTab::favorites) {
        delegate->openSettingsClosure()(section, tab);
        support::settle(time);
        return *delegate->settingsController;
    }
    ui::SettingsWindowController& controller() const { return *delegate->settingsController; }
    platform::qt::Window& window() const { return *delegate->settingsController->window(); }
    QQuickItem* item(const QString& name) const { return support::findItem(controller().root(), name); }

    // A real click at the centre of a named item of the view, then the turns it brings.
    void click(const QString& name) { click(item(name), name); }
    void click(QQuickItem* target, const QString& name = {}) {
        ASSERT_NE(target, nullptr) << name.toStdString();
        ASSERT_TRUE(target->isVisible()) << name.toStdString();
        scrollTo(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window().quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        support::settle(time);
    }

    // Scrolls the page so that the whole item shows.
    void scrollTo(QQuickItem* target) {
        QQuickItem* scroller = item(QStringLiteral("settingsPageScroller"));
        if (!scroller || !scroller->isAncestorOf(target)) return;
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        const QRectF inContent =
            target->mapRectToItem(content, QRectF(0, 0, target->width(), target->height()));
        const double top = scroller->property("contentY").toDouble();
        if (inContent.bottom() > top + scroller->height())
            scroller->setProperty("contentY", inContent.bottom() - scroller->height() + 8);
        else if (inContent.top() < top)
            scroller->setProperty("contentY", std::max(0.0, inContent.top() - 8));
    }
};

} // namespace shelltest
