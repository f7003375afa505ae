// On a real X server (xvfb-run): the registered combinations are grabbed on the root window, so an XTest
// press fires them while another X client has the focus; a combination another client grabbed first is
// refused with the model's message while the other shortcuts still fire; the grabs go with the hot keys.
// Skipped when the tests run without a display.
#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "settings/hotkey_action.h"
#include "settings/shortcut.h"
#include "shell/app_delegate.h"
#include "support/installed_world.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using platform::qt::Application;
using platform::qt::SimulatedMenuBar;

constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint16_t kControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Another X client on its own connection: a focused window of its own, key grabs, XTest presses.
class OtherClient {
  public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_) && screen_; }
    xcb_window_t root() const { return screen_->root; }

    // Maps a window of its own and gives it the input focus.
    xcb_window_t focusOwnWindow() {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root(), 600, 400, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_map_window(connection_, window);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return window;
    }
    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        free(reply);
        return window;
    }

    std::uint8_t keycode(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr);
        std::uint8_t found = 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int code = 0; code < count && !found; ++code)
            if (syms[code * reply->keysyms_per_keycode] == keysym)
                found = static_cast<std::uint8_t>(setup->min_keycode + code);
        free(reply);
        return found;
    }

    // True when the grab was given; false on BadAccess (someone else holds it).
    bool grab(std::uint8_t code, std::uint16_t modifiers) {
        auto cookie = xcb_grab_key_checked(connection_, 1, root(), modifiers, code, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const bool given = !error;
        EXPECT_TRUE(given || error->error_code == 10) << int(error->error_code); // BadAccess
        free(error);
        return given;
    }
    void ungrab(std::uint8_t code, std::uint16_t modifiers) {
        xcb_ungrab_key(connection_, code, root(), modifiers);
        xcb_flush(connection_);
    }

    // Ctrl+Alt+key pressed and released through XTest.
    void pressControlAlt(std::uint32_t keysym) {
        const std::uint8_t codes[] = {keycode(kControlL), keycode(kAltL), keycode(keysym)};
        for (std::uint8_t code : codes)
            fake(XCB_KEY_PRESS, code);
        for (int i = 2; i >= 0; --i)
            fake(XCB_KEY_RELEASE, codes[i]);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

  private:
    void fake(std::uint8_t type, std::uint8_t code) {
        xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
};

class HotKeysOnX : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        previousDesktop_ = platform::SimDesktop::install(desktop_);
        Application::shared().resetTermination();
        env_.writeDefaults({{"hasLaunched", true}});
    }
    void TearDown() override {
        stop();
        if (previousDesktop_) platform::SimDesktop::install(previousDesktop_);
        QtTest::TearDown();
    }

    shell::AppDelegate& launch() {
        delegate_ = std::make_shared<shell::AppDelegate>(std::vector<std::string>{});
        delegate_->applicationDidFinishLaunching();
        support::settle(time_);
        return *delegate_;
    }
    void stop() {
        if (!delegate_) return;
        delegate_->applicationWillTerminate();
        time_.advance(1.0);
        support::settle(time_);
        delegate_.reset();
        SimulatedMenuBar::reset();
        Application::shared().resetTermination();
        Application::shared().resignActive();
        support::settle(time_);
    }
    bool settleUntil(const std::function<bool()>& done) {
        return support::processQtEventsUntil(
            [&] {
                support::settle(time_);
                return done();
            },
            10);
    }
    // Lets the X server's events reach Qt for a moment, for checks that nothing happens.
    void settleAWhile() {
        int rounds = 0;
        settleUntil([&] { return ++rounds > 50; });
    }

    support::VirtualTime time_;
    support::InstalledWorld world_{platform::defaultScenarioText()};
    std::shared_ptr<platform::SimDesktop> desktop_ = std::make_shared<platform::SimDesktop>();
    support::ShellEnvironment env_{"xvfb-hotkeys"};
    std::shared_ptr<shell::AppDelegate> delegate_;

  private:
    std::shared_ptr<platform::SimDesktop> previousDesktop_;
};

TEST_F(HotKeysOnX, AnXTestPressTogglesThePanelWhileAnotherClientHasTheFocus) {
    OtherClient other;
    ASSERT_TRUE(other.ok());
    shell::AppDelegate& app = launch();
    int toggles = 0;
    auto toggle = app.model->togglePanel;
    app.model->togglePanel = [&] {
        ++toggles;
        toggle();
    };
    const xcb_window_t window = other.focusOwnWindow();
    ASSERT_EQ(other.focus(), window);

    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return toggles == 1; }));
    EXPECT_TRUE(app.panel->isVisible());
    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return toggles == 2; }));
    EXPECT_FALSE(app.panel->isVisible());
    // Another combination is nobody's hot key.
    other.pressControlAlt('k');
    settleAWhile();
    EXPECT_EQ(toggles, 2);

    // Held with every lock variant while registered, so nobody else gets any of them; released when the
    // hot key moves to another combination, and that one's grabs go with the hot keys at termination.
    const std::uint8_t m = other.keycode('m');
    const std::uint8_t k = other.keycode('k');
    for (std::uint16_t locks : kLockVariants)
        EXPECT_FALSE(other.grab(m, kControlAlt | locks)) << locks;
    app.model->setShortcut(HotkeyAction::panel, Shortcut{40, Shortcut::command | Shortcut::option, "K"});
    support::settle(time_);
    for (std::uint16_t locks : kLockVariants) {
        EXPECT_TRUE(other.grab(m, kControlAlt | locks)) << locks;
        other.ungrab(m, kControlAlt | locks);
        EXPECT_FALSE(other.grab(k, kControlAlt | locks)) << locks;
    }
    stop();
    for (std::uint16_t locks : kLockVariants) {
        EXPECT_TRUE(other.grab(k, kControlAlt | locks)) << locks;
        other.ungrab(k, kControlAlt | locks);
    }
}

TEST_F(HotKeysOnX, ACombinationAnotherClientGrabbedFirstGivesTheMessageAndTheOthersStillFire) {
    OtherClient other;
    ASSERT_TRUE(other.ok());
    const std::uint8_t m = other.keycode('m');
    ASSERT_TRUE(other.grab(m, kControlAlt));

    shell::AppDelegate& app = launch();
    EXPECT_EQ(app.model->shortcutErrors.get(),
              std::vector<std::string>{"打开 / 关闭面板：⌥⌘M 已被占用或无法注册。"});
    EXPECT_TRUE(desktop_->hotKeys().empty());
    // Nothing of ours is left grabbed with the lock variants either.
    for (std::uint16_t locks : {std::uint16_t(XCB_MOD_MASK_LOCK), std::uint16_t(XCB_MOD_MASK_2)}) {
        EXPECT_TRUE(other.grab(m, kControlAlt | locks)) << locks;
        other.ungrab(m, kControlAlt | locks);
    }

    int toggles = 0;
    app.model->togglePanel = [&] { ++toggles; };
    app.model->setShortcut(HotkeyAction::mute, Shortcut{29, Shortcut::command | Shortcut::option, "0"});
    support::settle(time_);
    ASSERT_EQ(desktop_->hotKeys().size(), 1u);
    const bool muted = app.model->systemMuted.get();
    other.focusOwnWindow();
    other.pressControlAlt('0');
    ASSERT_TRUE(settleUntil([&] { return app.model->systemMuted.get() != muted; }));
    // The combination the other client holds stays its own.
    other.pressControlAlt('m');
    settleAWhile();
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(app.panel->isVisible());
    other.ungrab(m, kControlAlt);
}

} // namespace
