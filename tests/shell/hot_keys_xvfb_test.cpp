// On a real X server (xvfb-run): the registered combinations are grabbed on the root window, so an XTest
// press fires them while another X client has the focus; a combination another client grabbed first is
// refused with the model's message while the other shortcuts still fire; the grabs go with the hot keys; a
// server whose NumLock sits on another modifier still has the NumLock variant grabbed, also after the
// mapping changes while we run; while a recorder records, the grabs are let go so the combination reaches
// the recorder in our focused window, and they are taken again when it ends. Skipped when the tests run
// without a display.
#include "delegate_fixture.h"
#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/x11_key_grabs.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "settings/hotkey_action.h"
#include "settings/shortcut.h"
#include "shell/app_delegate.h"
#include "support/installed_world.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/recorder_button.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using platform::qt::Application;
using platform::qt::SimulatedMenuBar;

constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kNumLock = 0xff7f;
constexpr std::uint16_t kControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// The lock variants with NumLock on Mod2 (the usual map) and on Mod3, CapsLock and NumLock each.
constexpr std::uint16_t kNumLockOnMod2[] = {XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kNumLockOnMod3[] = {XCB_MOD_MASK_3, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_3};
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
        roundTrip();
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
    // Done on the server when it returns, so a grab of ours that follows finds it free.
    void ungrab(std::uint8_t code, std::uint16_t modifiers) {
        xcb_ungrab_key(connection_, code, root(), modifiers);
        roundTrip();
    }

    // The server's modifier map: eight rows (Shift, Lock, Control, Mod1...Mod5) of equally many keycodes.
    std::vector<std::vector<std::uint8_t>> modifierMap() {
        std::vector<std::vector<std::uint8_t>> rows;
        auto* reply =
            xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
        if (!reply) return rows;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int n = reply->keycodes_per_modifier;
        for (int row = 0; row < 8; ++row)
            rows.emplace_back(codes + row * n, codes + (row + 1) * n);
        free(reply);
        return rows;
    }
    // True when the server took it.
    bool setModifierMap(const std::vector<std::vector<std::uint8_t>>& rows) {
        std::vector<std::uint8_t> codes;
        for (const auto& row : rows)
            codes.insert(codes.end(), row.begin(), row.end());
        auto* reply = xcb_set_modifier_mapping_reply(
            connection_,
            xcb_set_modifier_mapping(connection_, static_cast<std::uint8_t>(rows[0].size()), codes.data()),
            nullptr);
        const bool done = reply && reply->status == XCB_MAPPING_STATUS_SUCCESS;
        free(reply);
        return done;
    }
    // The modifier and button state the server holds now.
    std::uint16_t modifierState() {
        auto* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root()), nullptr);
        const std::uint16_t mask = reply ? reply->mask : 0;
        free(reply);
        return mask;
    }
    // A key pressed and released alone (NumLock: locks or unlocks it).
    void tap(std::uint8_t code) {
        fake(XCB_KEY_PRESS, code);
        fake(XCB_KEY_RELEASE, code);
        roundTrip();
    }

    // Ctrl+Alt+key pressed and released through XTest.
    void pressControlAlt(std::uint32_t keysym) {
        const std::uint8_t codes[] = {keycode(kControlL), keycode(kAltL), keycode(keysym)};
        for (std::uint8_t code : codes)
            fake(XCB_KEY_PRESS, code);
        for (int i = 2; i >= 0; --i)
            fake(XCB_KEY_RELEASE, codes[i]);
        roundTrip();
    }

  private:
    void roundTrip() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void fake(std::uint8_t type, std::uint8_t code) {
        xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
};

class HotKeysOnX : public shelltest::DelegateFixture {
  protected:
    HotKeysOnX() : DelegateFixture("xvfb-hotkeys") {}

    void SetUp() override {
        DelegateFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        env.writeDefaults({{"hasLaunched", true}});
    }

    bool settleUntil(const std::function<bool()>& done) {
        return support::processQtEventsUntil(
            [&] {
                support::settle(time);
                return done();
            },
            10);
    }
    // Lets the X server's events reach Qt for a moment, for checks that nothing happens.
    void settleAWhile() {
        int rounds = 0;
        settleUntil([&] { return ++rounds > 50; });
    }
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
    support::settle(time);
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
    EXPECT_TRUE(desktop->hotKeys().empty());
    // Nothing of ours is left grabbed with the lock variants either.
    for (std::uint16_t locks : {std::uint16_t(XCB_MOD_MASK_LOCK), std::uint16_t(XCB_MOD_MASK_2)}) {
        EXPECT_TRUE(other.grab(m, kControlAlt | locks)) << locks;
        other.ungrab(m, kControlAlt | locks);
    }

    int toggles = 0;
    app.model->togglePanel = [&] { ++toggles; };
    app.model->setShortcut(HotkeyAction::mute, Shortcut{29, Shortcut::command | Shortcut::option, "0"});
    support::settle(time);
    ASSERT_EQ(desktop->hotKeys().size(), 1u);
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

TEST_F(HotKeysOnX, WhileARecorderRecordsTheGrabsAreLetGoAndTheCombinationIsRecorded) {
    OtherClient other;
    ASSERT_TRUE(other.ok());
    shell::AppDelegate& app = launch();
    int toggles = 0;
    app.model->togglePanel = [&] { ++toggles; };
    const std::uint8_t m = other.keycode('m');
    const auto heldBySomeoneElse = [&] {
        if (!other.grab(m, kControlAlt)) return true;
        other.ungrab(m, kControlAlt);
        return false;
    };
    ASSERT_TRUE(heldBySomeoneElse());

    QQmlEngine engine;
    ui::useKitModules(engine);
    QQmlComponent component(&engine);
    component.setData("import Brevaly.Kit\nShortcutRecorder { width: 120; height: 24 }", QUrl());
    std::unique_ptr<RecorderButton> recorder(qobject_cast<RecorderButton*>(component.create()));
    ASSERT_NE(recorder, nullptr) << component.errorString().toStdString();
    platform::qt::Window window;
    recorder->setParentItem(window.quickWindow().contentItem());
    recorder->setPosition(QPointF(10, 10));
    std::vector<std::optional<Shortcut>> recorded;
    QObject::connect(recorder.get(), &RecorderButton::recorded, [&](const ShortcutValue& value) {
        recorded.push_back(value.shortcut());
        app.model->setShortcut(HotkeyAction::mute, value.shortcut());
    });
    window.setFrame(QRectF(100, 100, 300, 100));
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.quickWindow()));

    QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 22));
    ASSERT_TRUE(recorder->recording());
    EXPECT_FALSE(heldBySomeoneElse()) << "let go while recording";
    // A hot key registered meanwhile is checked, not held, until the recording ends.
    const std::uint8_t zero = other.keycode('0');
    app.model->setShortcut(HotkeyAction::inputMute, Shortcut{29, Shortcut::command | Shortcut::option, "0"});
    support::settle(time);
    EXPECT_EQ(desktop->hotKeys().size(), 2u);
    EXPECT_TRUE(other.grab(zero, kControlAlt));
    other.ungrab(zero, kControlAlt);
    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return !recorded.empty(); }));
    EXPECT_EQ(recorded.front(), (Shortcut{46, Shortcut::command | Shortcut::option, "M"}));
    EXPECT_EQ(app.model->errorMessage.get(), std::optional<std::string>("此快捷键已用于“打开 / 关闭面板”。"));
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(recorder->recording());

    // Taken again: held against others, and a press while another client has the focus fires it.
    EXPECT_TRUE(heldBySomeoneElse());
    EXPECT_FALSE(other.grab(zero, kControlAlt)) << "the one registered while recording is held now";
    other.focusOwnWindow();
    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return toggles == 1; }));
    EXPECT_EQ(recorded.size(), 1u);
}

// The modifier map as the X server sends it, and where a test moves NumLock: the map is put back (NumLock
// unlocked first) however the test ends, since the other tests share the server.
class ModifierMapChange {
  public:
    explicit ModifierMapChange(OtherClient& client)
        : client_(client), saved_(client.modifierMap()), numLock_(client.keycode(kNumLock)) {}
    ~ModifierMapChange() { restore(); }
    ModifierMapChange(const ModifierMapChange&) = delete;
    ModifierMapChange& operator=(const ModifierMapChange&) = delete;

    std::uint8_t numLock() const { return numLock_; }
    // NumLock's row moved to Mod3 (empty on the usual map).
    bool moveNumLockToMod3() {
        auto rows = saved_;
        if (rows.size() != 8 || !numLock_) return false;
        std::replace(rows[4].begin(), rows[4].end(), numLock_, std::uint8_t{0});
        const auto free = std::find(rows[5].begin(), rows[5].end(), std::uint8_t{0});
        if (free == rows[5].end()) return false;
        *free = numLock_;
        return client_.setModifierMap(rows);
    }
    bool restore() {
        if (client_.modifierState() & (XCB_MOD_MASK_2 | XCB_MOD_MASK_3)) client_.tap(numLock_);
        return client_.modifierMap() == saved_ || client_.setModifierMap(saved_);
    }

  private:
    OtherClient& client_;
    std::vector<std::vector<std::uint8_t>> saved_;
    std::uint8_t numLock_;
};

TEST_F(HotKeysOnX, WithNumLockOnAnotherModifierItsVariantIsGrabbedAlsoAfterTheMappingChanges) {
    OtherClient other;
    ASSERT_TRUE(other.ok());
    const std::uint8_t m = other.keycode('m');
    ModifierMapChange map(other);
    // The server starts with the usual map: NumLock on Mod2.
    const auto rows = other.modifierMap();
    ASSERT_EQ(rows.size(), 8u);
    ASSERT_NE(std::find(rows[4].begin(), rows[4].end(), map.numLock()), rows[4].end());
    ASSERT_TRUE(map.moveNumLockToMod3());

    shell::AppDelegate& app = launch();
    int toggles = 0;
    app.model->togglePanel = [&] { ++toggles; };
    // Held with NumLock's own modifier; the usual NumLock modifier is left to others.
    const auto heldBySomeoneElse = [&](int modifiers) {
        const auto state = static_cast<std::uint16_t>(modifiers);
        if (!other.grab(m, state)) return true;
        other.ungrab(m, state);
        return false;
    };
    for (std::uint16_t locks : kNumLockOnMod3)
        EXPECT_TRUE(heldBySomeoneElse(kControlAlt | locks)) << locks;
    for (std::uint16_t locks : kNumLockOnMod2)
        EXPECT_FALSE(heldBySomeoneElse(kControlAlt | locks)) << locks;

    // A press with NumLock on fires while another client has the focus.
    other.focusOwnWindow();
    other.tap(map.numLock());
    ASSERT_EQ(other.modifierState() & (XCB_MOD_MASK_2 | XCB_MOD_MASK_3), XCB_MOD_MASK_3);
    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return toggles == 1; }));
    other.tap(map.numLock());

    // The usual map back while we run: the grabs move with NumLock.
    ASSERT_TRUE(map.restore());
    EXPECT_TRUE(settleUntil([&] { return heldBySomeoneElse(kControlAlt | kNumLockOnMod2[0]); }));
    EXPECT_TRUE(heldBySomeoneElse(kControlAlt | kNumLockOnMod2[1]));
    for (std::uint16_t locks : kNumLockOnMod3)
        EXPECT_FALSE(heldBySomeoneElse(kControlAlt | locks)) << locks;
    other.tap(map.numLock());
    ASSERT_EQ(other.modifierState() & (XCB_MOD_MASK_2 | XCB_MOD_MASK_3), XCB_MOD_MASK_2);
    other.pressControlAlt('m');
    ASSERT_TRUE(settleUntil([&] { return toggles == 2; }));
    other.tap(map.numLock());
}

// The layout a modifier map gives, without a server: the rows are Shift, Lock, Control, Mod1...Mod5.
TEST(X11ModifierLayout, AltMetaAndNumLockAreTheRowsTheirKeysSitIn) {
    using L = platform::qt::X11ModifierLayout;
    // Keycodes: 64 Alt_L, 108 Alt_R, 205 Meta_L, 133 Super_L, 134 Super_R, 77 Num_Lock, 37 Control_L.
    const std::map<std::uint32_t, std::vector<std::uint8_t>> keys{
        {0xffe9, {64}}, {0xffea, {108}}, {0xffe7, {205}}, {0xffeb, {133}}, {0xffec, {134}}, {kNumLock, {77}}};
    const auto keycodesOf = [&](std::uint32_t keysym) {
        const auto it = keys.find(keysym);
        return it == keys.end() ? std::vector<std::uint8_t>{} : it->second;
    };
    using Rows = std::vector<std::vector<std::uint8_t>>;
    struct Case {
        const char* name;
        Rows rows;
        L layout;
    };
    const Case cases[] = {
        {"the usual map",
         {{50}, {66}, {37}, {64, 108, 205}, {77}, {}, {133, 134}, {92}},
         {L::kMod1, L::kMod4, L::kMod2}},
        {"NumLock on Mod3",
         {{50}, {66}, {37}, {64, 108}, {}, {77}, {133}, {}},
         {L::kMod1, L::kMod4, L::kMod3}},
        {"Alt on Mod3, Super on Mod5, NumLock on Mod4",
         {{}, {}, {}, {}, {}, {108}, {77}, {134}},
         {L::kMod3, L::kMod5, L::kMod4}},
        {"nothing mapped: the usual masks", {{}, {}, {}, {}, {}, {}, {}, {}}, {L::kMod1, L::kMod4, L::kMod2}},
        {"no map at all", {}, {L::kMod1, L::kMod4, L::kMod2}},
        {"keys only in Shift, Lock or Control count for nothing",
         {{64}, {77}, {133}, {}, {}, {}, {}, {}},
         {L::kMod1, L::kMod4, L::kMod2}},
        {"without Super, Meta_L names Meta",
         {{}, {}, {}, {64}, {77}, {205}, {}, {}},
         {L::kMod1, L::kMod3, L::kMod2}},
        {"Meta_L beside Alt is not Meta",
         {{}, {}, {}, {64, 205}, {77}, {}, {}, {}},
         {L::kMod1, L::kMod4, L::kMod2}},
        {"NumLock sharing Alt's row is not ignored",
         {{}, {}, {}, {64, 77}, {}, {}, {133}, {}},
         {L::kMod1, L::kMod4, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::from(c.rows, keycodesOf), c.layout) << c.name;

    // The states grabbed: Ctrl for command, the layout's Alt for option and Meta for control.
    const L moved{L::kMod3, L::kMod5, L::kMod4};
    EXPECT_EQ(moved.state(Shortcut::command | Shortcut::option), L::kControl | L::kMod3);
    EXPECT_EQ(moved.state(Shortcut::control | Shortcut::shift), L::kMod5 | L::kShift);
    EXPECT_EQ(moved.lockVariants(), (std::vector<std::uint16_t>{0, L::kLock, L::kMod4, L::kLock | L::kMod4}));
    EXPECT_EQ(moved.ignored(), L::kLock | L::kMod4);
    const L withoutNumLock{L::kMod1, L::kMod4, 0};
    EXPECT_EQ(withoutNumLock.lockVariants(), (std::vector<std::uint16_t>{0, L::kLock}));
}

} // namespace
