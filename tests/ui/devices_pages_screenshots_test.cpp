// Pictures of the protection page with its banner, the call-ducking page during a call with the chooser
// over it, and the multi-output page with picked outputs, light and dark, for people to look at (scripts/
// screenshots collects them). Each is checked for its size.
#include "platform/qt/system_appearance.h"
#include "shell/settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/devices/application_chooser.h"

#include <gtest/gtest.h>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

class DevicePagesScreenshotTest : public shelltest::SettingsFixture {
  protected:
    DevicePagesScreenshotTest() : SettingsFixture("device-pages-screenshots") {}

    void shoot(const std::string& name) {
        const QImage picture = support::grabItem(window().quickWindow());
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(770, 650)) << name;
        support::saveScreenshot(picture, name);
    }
};

TEST_F(DevicePagesScreenshotTest, TheBannerTheCallAndThePickedOutputsLightAndDark) {
    AppModel& model = *delegate->model;
    // Protection holding the sound after the headphones went.
    model.setProtectionEnabled(true);
    model.refresh(true);
    model.refresh(true);
    ASSERT_TRUE(world->removeDevice(world->deviceWithUID("BuiltInHeadphoneOutputDevice")));
    model.refresh(true);
    support::settle(time);
    ASSERT_TRUE(model.protectionActive());
    // A call with ducking on.
    model.setCallDucking(CallDuckingChange::addCallApp("com.tencent.meeting"));
    model.setCallDucking(CallDuckingChange::addCallApp("com.apple.Music"));
    model.setCallDucking(CallDuckingChange::enabled(true));
    model.refresh(true);
    // Three picked outputs, one of them offline, one lowered.
    for (const char* id : {"audio:BuiltInSpeakerDevice", "audio:DisplayAudio:UltraView27:6E2D",
                           "audio:BuiltInHeadphoneOutputDevice"})
        model.setMultiDevice(id, true);
    model.setMultiVolume("audio:BuiltInSpeakerDevice", 0.6f);
    support::settle(time);
    ASSERT_TRUE(model.callState->active);

    open(SettingsSection::devices, DeviceSettingsTab::protection);
    for (bool dark : {false, true}) {
        platform::qt::SystemAppearance::shared().setDark(dark);
        const std::string look = dark ? "-dark" : "-light";
        controller().navigator().selectSection(2);
        controller().navigator().selectDeviceTab(3);
        support::settle(time);
        shoot("devices-protection-banner" + look);
        // The other outputs open, the page scrolled to the banner.
        click(QStringLiteral("otherOutputsButton"));
        scrollTo(item(QStringLiteral("protectionBanner")));
        support::settle(time);
        shoot("devices-protection-others" + look);
        click(QStringLiteral("otherOutputsButton"));

        controller().navigator().selectDeviceTab(2);
        support::settle(time);
        shoot("devices-multi-output" + look);

        controller().navigator().selectSection(5);
        support::settle(time);
        shoot("devices-call" + look);

        // The chooser over the settings window.
        QQuickItem* add = item(QStringLiteral("callDuckingPage"));
        ASSERT_NE(add, nullptr);
        ui::CallDuckingPage* page = add->property("page").value<ui::CallDuckingPage*>();
        ASSERT_NE(page, nullptr);
        page->chooseApp(add);
        support::settle(time);
        const auto choosers = window().quickWindow().findChildren<ui::ApplicationChooser*>();
        ASSERT_EQ(choosers.size(), 1);
        ui::ApplicationChooser* chooser = choosers.front();
        ASSERT_TRUE(chooser->window().isVisible());
        chooser->select(1);
        support::settle(time);
        support::saveScreenshot(support::grabItem(chooser->window().quickWindow()), "devices-chooser" + look);
        chooser->cancel();
        support::settle(time);
    }
    platform::qt::SystemAppearance::shared().setDark(false);
}

} // namespace
