// Global hot keys: registration with their ids, refusals and their texts, presses delivered on the main
// queue, and the model's registration of its settings.
#include "model/hotkey_manager.h"
#include "model_fixture.h"

namespace {

using modeltest::InstalledDesktop;
using modeltest::ModelTest;

// Drives a HotkeyManager against a simulated desktop that records registrations, can refuse them
// and queues presses. An apply call turns actions and scenes into numbered hot keys and returns
// one text per refusal; a press then travels from the desktop through the main queue, which pump()
// runs, to onAction or onScene. The last test goes through the model instead, from stored settings
// to registered ids and published errors.
constexpr UInt32 kCmdOpt = Shortcut::command | Shortcut::option;

Shortcut key(UInt32 code, const char* label, UInt32 modifiers = kCmdOpt) {
    return Shortcut{code, modifiers, label};
}

AudioScene scene(const char* id, const char* name) {
    AudioScene s;
    s.id = id;
    s.name = name;
    return s;
}

// The desktop is declared before the manager, so it is built first and destroyed last; the
// manager's handler is thus installed on and removed from a desktop that still exists. The two
// vectors collect what the callbacks deliver.
class HotkeyTest : public support::VirtualTimeTest {
  protected:
    InstalledDesktop desktop;
    HotkeyManager manager;
    std::vector<HotkeyAction> actions;
    std::vector<std::string> scenes;
    HotkeyTest() {
        manager.onAction = [this](HotkeyAction a) { actions.push_back(a); };
        manager.onScene = [this](const std::string& id) { scenes.push_back(id); };
    }
    // Codes count up from 10 in the order of allHotkeyActions, which the tests rely on: mute gets
    // 11, inputMute 12 and louder 14. The shared label K is why the refusal texts all show the
    // same combination.
    std::map<std::string, Shortcut> allActions() const {
        std::map<std::string, Shortcut> shortcuts;
        UInt32 code = 10;
        for (HotkeyAction action : allHotkeyActions)
            shortcuts[std::string(rawValue(action))] = key(code++, "K");
        // A name that matches no action must be ignored, so it adds neither a hot key nor a
        // failure.
        shortcuts["notAnAction"] = key(99, "Z");
        return shortcuts;
    }
};

TEST_F(HotkeyTest, SixActionsAndTheScenesWithShortcutsAreRegisteredWithTheirIDs) {
    auto failures = manager.apply(allActions(), {scene("A", "工作"), scene("B", "游戏"), scene("C", "会议")},
                                  {{"A", key(40, "1")}, {"C", key(42, "3")}});
    EXPECT_TRUE(failures.empty());
    std::vector<UInt32> ids;
    for (const auto& hotKey : desktop->hotKeys()) {
        EXPECT_EQ(hotKey.identifier.signature, fourcc("OVKY"));
        ids.push_back(hotKey.identifier.id);
    }
    // Actions take ids 1 to 6 and a scene takes 7 plus its index in the scene list. B has no
    // shortcut, so 8 stays unused instead of moving C down.
    EXPECT_EQ(ids, (std::vector<UInt32>{1, 2, 3, 4, 5, 6, 7, 9})) << "C is the third scene: id 9";
    EXPECT_EQ(manager.sceneIDs, (std::vector<std::string>{"A", "B", "C"}));

    // Applying again replaces everything.
    EXPECT_TRUE(manager.apply({}, {}, {}).empty());
    EXPECT_TRUE(desktop->hotKeys().empty());
}

TEST_F(HotkeyTest, ARefusedCombinationGivesItsTextAndTheOthersStillRegister) {
    desktop->takeCombination(11, kCmdOpt); // "mute" in allActions, held by another application
    // The injected refusal hits the first registration attempt, which is the panel's with code 10.
    desktop->failNextHotKeyRegistration(eventHotKeyInvalidErr);
    auto failures =
        manager.apply(allActions(), {scene("A", "工作"), scene("B", "游戏")},
                      {{"A", key(12, "K")}, {"B", key(50, "G", Shortcut::control | Shortcut::shift)}});
    // Failures come in registration order, actions before scenes, so this comparison also pins the
    // order.
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "打开 / 关闭面板：⌥⌘K 已被占用或无法注册。", // the injected failure
                            "系统静音 / 恢复：⌥⌘K 已被占用或无法注册。",
                            "场景“工作”：⌥⌘K 已被占用或无法注册。", // "inputMute" of ours has it
                        }));
    EXPECT_EQ(desktop->hotKeys().size(), 4u + 1u) << "four actions and scene B";
}

TEST_F(HotkeyTest, APressCallsBackOnTheMainQueue) {
    manager.apply(allActions(), {scene("A", "工作"), scene("B", "游戏")}, {{"B", key(51, "B")}});
    ASSERT_TRUE(desktop->press(14, kCmdOpt)); // "louder": id 5
    EXPECT_TRUE(actions.empty()) << "delivered by the main queue, not inline";
    pump();
    EXPECT_EQ(actions, std::vector<HotkeyAction>{HotkeyAction::louder});
    // B is second in the list and so has id 8, even though A has no shortcut and is not
    // registered.
    ASSERT_TRUE(desktop->press(51, kCmdOpt));
    pump();
    EXPECT_EQ(scenes, std::vector<std::string>{"B"});
    EXPECT_FALSE(desktop->press(77, kCmdOpt)) << "nothing registered there";

    // Other signatures and id 0 are left to other handlers; a scene id beyond the list is consumed.
    desktop->deliverHotKeyEvent(EventHotKeyID{fourcc("ABCD"), 1});
    desktop->deliverHotKeyEvent(EventHotKeyID{fourcc("OVKY"), 0});
    desktop->deliverHotKeyEvent(std::nullopt);
    // Id 12 would be scene index 5 of a list of two. The handler answers noErr but calls nothing
    // back.
    desktop->deliverHotKeyEvent(EventHotKeyID{fourcc("OVKY"), 12});
    pump();
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_EQ(scenes.size(), 1u);
    // The two real presses above also left results, so only the last four are compared, in the
    // order of the four deliveries.
    auto results = desktop->handlerResults();
    EXPECT_EQ(std::vector<OSStatus>(results.end() - 4, results.end()),
              (std::vector<OSStatus>{eventNotHandledErr, eventNotHandledErr, eventNotHandledErr, noErr}));
}

TEST_F(HotkeyTest, ReleasingTheManagerUnregistersAndRemovesTheHandler) {
    int otherPresses = 0;
    {
        // The inner scope destroys this second manager while its press is still queued.
        HotkeyManager other;
        other.onAction = [&](HotkeyAction) { ++otherPresses; };
        EXPECT_EQ(desktop->installedHandlerCount(), 2u);
        other.apply({{"panel", key(60, "P")}}, {}, {});
        ASSERT_TRUE(desktop->press(60, kCmdOpt));
    }
    EXPECT_EQ(desktop->installedHandlerCount(), 1u);
    EXPECT_TRUE(desktop->hotKeys().empty());
    pump(); // the press queued before the release reaches only the manager still installed
    EXPECT_EQ(otherPresses, 0);
    // The fixture's manager has applied nothing, yet it maps the queued id 1 to the panel action,
    // because events are matched by signature and id.
    EXPECT_EQ(actions, std::vector<HotkeyAction>{HotkeyAction::panel});
}

TEST_F(ModelTest, TheModelRegistersItsShortcutsAndPublishesTheFailures) {
    Preferences stored;
    stored.shortcuts["mute"] = Shortcut{46, kCmdOpt, "M"}; // the same combination as the panel's
    AdvancedPreferences advanced;
    advanced.scenes = {scene("A", "工作")};
    advanced.sceneShortcuts = std::map<std::string, Shortcut>{{"A", Shortcut{18, Shortcut::control, "1"}}};
    stored.advanced = advanced;
    writeSettings(stored);
    AppModel& m = start();
    EXPECT_EQ(m.shortcutErrors.get(), std::vector<std::string>{"系统静音 / 恢复：⌥⌘M 已被占用或无法注册。"});
    std::vector<UInt32> ids;
    for (const auto& hotKey : desktop->hotKeys())
        ids.push_back(hotKey.identifier.id);
    // The panel has id 1 from its default shortcut, as none is stored for it. Mute, id 2, is
    // refused as the later of the two, and the scene keeps 7.
    EXPECT_EQ(ids, (std::vector<UInt32>{1, 7}));

    // Editing the preferences is followed by an explicit refresh, which registers again and
    // replaces the published errors.
    m.preferences.edit().shortcuts.erase("mute");
    m.refreshShortcuts();
    EXPECT_TRUE(m.shortcutErrors->empty());
}

} // namespace
