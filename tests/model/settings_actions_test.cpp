// The settings actions behind the settings window: interface options stored and announced only on a real
// change, glass density, appearance mode and colour theme applied and saved, shortcut conflicts and
// registration failures for actions and scenes, and the hot-key actions that need no other operation.
#include "model/panel_theme.h"
#include "model_fixture.h"
#include "platform/app_appearance.h"
#include "platform/files.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using modeltest::ModelTest;
using platform::application::AppearanceName;

constexpr UInt32 kCmdOpt = Shortcut::command | Shortcut::option;
// Fresh settings already contain this combination, so tests can press it, or run into it as a
// conflict, without storing it first.
const Shortcut kPanelKeys{46, kCmdOpt, "M"}; // the fresh settings' shortcut for the panel

AudioScene scene(const char* id, const char* name) {
    AudioScene s;
    s.id = id;
    s.name = name;
    return s;
}

// Adds to the model fixture a way to tell apart the three effects of a settings action: the stored
// value, the request for a save and the interface announcement. Different actions have different
// sets of these.
class SettingsActions : public ModelTest {
  protected:
    // The selected theme is shared by the whole process and not owned by the model. It is set back
    // before and after each test, or a theme chosen in one test would be the starting point of the
    // next.
    SettingsActions() { PanelTheme::setSelected(AppearanceTheme::classic); }
    ~SettingsActions() override { PanelTheme::setSelected(AppearanceTheme::classic); }

    // The counter is attached after start(), so announcements made inside start() are not counted.
    // Without an argument the model starts on fresh settings.
    AppModel& startCounting(const Preferences& stored = Preferences{}) {
        writeSettings(stored);
        AppModel& m = start();
        m.onInterfaceChanged = [this] { ++interfaceChanges; };
        return m;
    }
    // What the settings file holds once the debounced save has run.
    Preferences saved() {
        // Moves the clock, so a pending save runs as a side effect. The file is then read through
        // a store of its own, which keeps the model's values in memory out of the answer.
        advance(AppModel::saveDelay);
        return PreferencesStore(settingsFile()).load();
    }
    // Whether `operation` asks for a save (each save schedules a write of its own).
    bool saves(const std::function<void()>& operation) {
        // Each save replaces the model's task handle, so a different handle afterwards means a
        // save was asked for. The clock stands still, which lets a test ask this without waiting
        // for the file.
        const platform::CancelHandle before = model->saveTask;
        operation();
        return model->saveTask != before;
    }
    // Returns a copy, so a value a test holds on to does not follow later changes in the model.
    InterfaceSettings interface() const { return model->preferences->effectiveAdvanced().interface; }
    // An empty string stands for "no message". Tests that need to know there is none look at
    // has_value() instead.
    std::string error() const { return model->errorMessage->value_or(""); }

    int interfaceChanges = 0;
};

// ---- Interface options ----

struct InterfaceCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::function<void(AppModel&)> change;
    // Applied to a plain record without the model, so the expected value does not depend on the
    // code under test.
    std::function<void(InterfaceSettings&)> expected; // the same change on a record
};

// Joins the settings fixture with the parameter interface, so each case runs on its own freshly
// started model.
class InterfaceOption : public SettingsActions, public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(InterfaceOption, ARealChangeIsStoredSavedAndAnnouncedOnceAndARepeatIsNot) {
    const InterfaceCase& c = GetParam();
    AppModel& m = startCounting();
    // Start-up may leave an advanced record behind; with it gone, the change itself has to create
    // one.
    m.preferences.edit().advanced.reset();
    c.change(m);
    ASSERT_TRUE(m.preferences->advanced) << "the change creates the record";
    AdvancedPreferences expected;
    c.expected(expected.interface);
    EXPECT_EQ(interface(), expected.interface) << "fresh values plus the one change";
    EXPECT_EQ(interfaceChanges, 1);
    // Besides checking the file, this lets the first save run to its end, so the repeat below
    // starts with no write outstanding.
    EXPECT_EQ(saved().effectiveAdvanced().interface, expected.interface);

    EXPECT_FALSE(saves([&] { c.change(m); }));
    EXPECT_EQ(interfaceChanges, 1) << "the same value again is no change";
}

// Each value has to differ from the fresh one, or the first call would already be no change and
// the count would stay at 0. Two cases go through setters of their own, the other five through
// updateInterface(), and all must keep the same rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceOption,
    ::testing::Values(
        InterfaceCase{"Compact", [](AppModel& m) { m.setCompact(true); },
                      [](InterfaceSettings& s) { s.compact = true; }},
        InterfaceCase{"ScrollVolume", [](AppModel& m) { m.setScrollVolume(false); },
                      [](InterfaceSettings& s) { s.scrollVolume = false; }},
        InterfaceCase{"ShowInput",
                      [](AppModel& m) { m.updateInterface([](auto& s) { s.showInput = false; }); },
                      [](InterfaceSettings& s) { s.showInput = false; }},
        InterfaceCase{"HudEnabled",
                      [](AppModel& m) { m.updateInterface([](auto& s) { s.hudEnabled = false; }); },
                      [](InterfaceSettings& s) { s.hudEnabled = false; }},
        InterfaceCase{"HudPosition",
                      [](AppModel& m) { m.updateInterface([](auto& s) { s.hudPosition = "top"; }); },
                      [](InterfaceSettings& s) { s.hudPosition = "top"; }},
        InterfaceCase{"HudStyle",
                      [](AppModel& m) { m.updateInterface([](auto& s) { s.hudStyle = "dark"; }); },
                      [](InterfaceSettings& s) { s.hudStyle = "dark"; }},
        InterfaceCase{
            "IconStyle",
            [](AppModel& m) { m.updateInterface([](auto& s) { s.deviceIconStyleID = "classic"; }); },
            [](InterfaceSettings& s) { s.deviceIconStyleID = "classic"; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsActions, AChangeKeepsTheRestOfTheAdvancedRecordAndAFreshValueStoresNothing) {
    Preferences stored;
    AdvancedPreferences advanced;
    advanced.scenes = {scene("A", "工作")};
    advanced.interface.hudStyle = "dark";
    stored.advanced = advanced;
    AppModel& m = startCounting(stored);
    m.setCompact(true);
    // Compares the whole interface record, so the stored "dark" style must survive next to the new
    // compact flag.
    InterfaceSettings expected = advanced.interface;
    expected.compact = true;
    EXPECT_EQ(interface(), expected);
    EXPECT_EQ(m.preferences->advanced->scenes, advanced.scenes);

    // Without an advanced record, setting a field to its fresh value is no change either.
    m.preferences.edit().advanced.reset();
    // The reset above is itself a change. Emptying the list of changes here means that an empty
    // one after the update shows the update added nothing.
    m.flushChanges();
    // True is the fresh value, so the comparison is made against defaults when no record exists. A
    // missing record must not count as a difference, or this call would create one.
    m.updateInterface([](InterfaceSettings& s) { s.showAppIcons = true; });
    EXPECT_FALSE(m.preferences->advanced);
    EXPECT_TRUE(m.flushChanges().empty());
    // The one announcement comes from setCompact() at the start of the test.
    EXPECT_EQ(interfaceChanges, 1);
}

// ---- Glass density, appearance mode, colour theme ----

TEST_F(SettingsActions, GlassDensityIsClampedStoredAndSavedEvenWhenUnchangedButNotAnnounced) {
    AppModel& m = startCounting();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values that are not finite fall back to 0.35 and are not clamped: infinity gives 0.35 and
    // not 1.0. Finite ones are held between 0 and 1, so 1.4 becomes 1.0 and -0.2 becomes 0.0,
    // while 0.6 passes unchanged.
    for (auto [given, stored] : std::vector<std::pair<double, double>>{
             {nan, 0.35}, {inf, 0.35}, {-inf, 0.35}, {1.4, 1.0}, {-0.2, 0.0}, {0.6, 0.6}}) {
        m.setPanelGlassDensity(given);
        EXPECT_EQ(interface().panelGlassDensity, stored) << given;
        EXPECT_EQ(saved().effectiveAdvanced().interface.panelGlassDensity, stored) << given;
    }
    // Here the density differs from the interface options, where a repeated value asks for no
    // save.
    EXPECT_TRUE(saves([&] { m.setPanelGlassDensity(0.6); })) << "saved even when unchanged";
    EXPECT_EQ(interfaceChanges, 0);
}

TEST_F(SettingsActions, WithoutAnAdvancedRecordDensityModeAndThemeEachCreateAFreshOne) {
    AppModel& m = startCounting();
    struct Case {
        std::function<void()> set;
        std::function<void(InterfaceSettings&)> expected;
    };
    for (const Case& c : std::vector<Case>{
             {[&] { m.setPanelGlassDensity(0.8); }, [](InterfaceSettings& s) { s.panelGlassDensity = 0.8; }},
             {[&] { m.setAppearanceMode(AppearanceMode::light); },
              [](InterfaceSettings& s) { s.appearanceMode = "light"; }},
             {[&] { m.setAppearanceTheme(AppearanceTheme::ocean); },
              [](InterfaceSettings& s) { s.themeID = "ocean"; }}}) {
        // Cleared before each case, so the result of the previous setter cannot show up in the
        // comparison below, which covers the entire advanced record and not just its interface
        // part.
        m.preferences.edit().advanced.reset();
        c.set();
        ASSERT_TRUE(m.preferences->advanced);
        AdvancedPreferences expected;
        c.expected(expected.interface);
        EXPECT_EQ(*m.preferences->advanced, expected);
    }
}

TEST_F(SettingsActions, TheAppearanceModeSetsTheApplicationsAppearanceAndIsSaved) {
    AppModel& m = startCounting();
    // Start-up may assign an appearance as well. The assignments so far are noted here and cut
    // from the front of the list later, which leaves those of the four calls below.
    const auto before = desktop->appearanceAssignments();
    m.setAppearanceMode(AppearanceMode::dark);
    m.setAppearanceMode(AppearanceMode::light);
    m.setAppearanceMode(AppearanceMode::system);
    // From here on the dark appearance cannot be had. The assignment falls back to none, but the
    // stored mode must still be "dark", so the user's choice is kept apart from what could be
    // applied.
    desktop->setAppearanceUnavailable(AppearanceName::darkAqua, true);
    m.setAppearanceMode(AppearanceMode::dark); // the system has no such appearance: follow the system
    auto assigned = desktop->appearanceAssignments();
    assigned.erase(assigned.begin(), assigned.begin() + std::ptrdiff_t(before.size()));
    EXPECT_EQ(assigned, (std::vector<std::optional<AppearanceName>>{
                            AppearanceName::darkAqua, AppearanceName::aqua, std::nullopt, std::nullopt}));
    EXPECT_EQ(interface().appearanceMode, "dark");
    EXPECT_EQ(saved().effectiveAdvanced().interface.appearanceMode, "dark");
    // The mode is already "dark" at this point; a save is asked for all the same.
    EXPECT_TRUE(saves([&] { m.setAppearanceMode(AppearanceMode::dark); }));
    EXPECT_EQ(interfaceChanges, 0);
}

TEST_F(SettingsActions, TheColourThemeIsPublishedOnlyWhenItChangesAndIsSaved) {
    AppModel& m = startCounting();
    std::vector<AppearanceTheme> heard;
    const auto observer =
        AppearanceState::shared().addObserver([&](AppearanceTheme t) { heard.push_back(t); });
    // The fixture starts on the classic theme, so the first call is a real change. The second
    // repeats it and is not published, the third is, and the observer hears two values from three
    // calls.
    m.setAppearanceTheme(AppearanceTheme::iris);
    m.setAppearanceTheme(AppearanceTheme::iris);
    m.setAppearanceTheme(AppearanceTheme::amber);
    // The observer writes to a local vector and the state object is shared, so it has to be
    // removed before the test ends. A later theme change would otherwise reach a vector that is
    // gone.
    AppearanceState::shared().removeObserver(observer);
    EXPECT_EQ(heard, (std::vector<AppearanceTheme>{AppearanceTheme::iris, AppearanceTheme::amber}));
    EXPECT_EQ(PanelTheme::selected(), AppearanceTheme::amber);
    EXPECT_EQ(interface().themeID, "amber");
    EXPECT_EQ(saved().effectiveAdvanced().interface.theme(), AppearanceTheme::amber);
    EXPECT_EQ(interfaceChanges, 0);
}

// ---- Shortcuts ----

class Shortcuts : public SettingsActions {
  protected:
    // Starts with the panel's fresh shortcut, one for "quieter" and one for scene B. Scene A has
    // none, so it is free to be given one. The hot keys registered at this point have the ids 1, 4
    // and 8.
    Shortcuts() {
        Preferences stored;
        stored.shortcuts["quieter"] = Shortcut{125, kCmdOpt, "↓"};
        AdvancedPreferences advanced;
        advanced.scenes = {scene("A", "工作"), scene("B", "游戏")};
        advanced.sceneShortcuts =
            std::map<std::string, Shortcut>{{"B", Shortcut{18, Shortcut::control, "1"}}};
        stored.advanced = advanced;
        startCounting(stored);
    }
    // Lists ids in the order of registration: actions first, then scenes. Here the panel is 1,
    // mute 2 and quieter 4, while scenes A and B are 7 and 8. A scene's number follows its place
    // in the list, so B keeps 8 when A has no shortcut.
    std::vector<UInt32> registeredIDs() const {
        std::vector<UInt32> ids;
        for (const auto& hotKey : desktop->hotKeys())
            ids.push_back(hotKey.identifier.id);
        return ids;
    }
    // No stored map and an empty one look the same here. The advanced record itself must exist, so
    // a test that removes it cannot use this.
    std::map<std::string, Shortcut> sceneShortcuts() const {
        return model->preferences->advanced->sceneShortcuts.value_or(std::map<std::string, Shortcut>{});
    }
};

TEST_F(Shortcuts, TheConflictCheckNamesTheFirstUserActionsBeforeScenes) {
    const Shortcut sceneB{18, Shortcut::control, "1"};
    // `action` and `scene` name the user being edited, whose own shortcut is left out of the
    // search.
    struct Case {
        Shortcut shortcut;
        std::optional<std::string> action, scene, expected;
    };
    // Only key and modifiers are compared: another label still conflicts, while the same key with
    // Command alone is free. Leaving out the panel or scene B clears its own combination. Leaving
    // out "quieter" does not hide scene B, and leaving out scene A does not hide "quieter".
    for (const Case& c : std::vector<Case>{
             {kPanelKeys, std::nullopt, std::nullopt, "打开 / 关闭面板"},
             {Shortcut{46, kCmdOpt, "other label"}, std::nullopt, std::nullopt, "打开 / 关闭面板"},
             {kPanelKeys, "panel", std::nullopt, std::nullopt},
             {Shortcut{46, Shortcut::command, "M"}, std::nullopt, std::nullopt, std::nullopt},
             {sceneB, std::nullopt, std::nullopt, "游戏"},
             {sceneB, "quieter", std::nullopt, "游戏"},
             {sceneB, std::nullopt, "B", std::nullopt},
             {Shortcut{125, kCmdOpt, "↓"}, std::nullopt, "A", "降低系统音量"},
             {Shortcut{1, 0, "S"}, std::nullopt, std::nullopt, std::nullopt},
         })
        EXPECT_EQ(model->shortcutConflict(c.shortcut, c.action, c.scene), c.expected)
            << c.shortcut.key << " " << c.shortcut.modifiers;

    // An action's shortcut is reported before a scene's with the same combination.
    model->preferences.edit().advanced->sceneShortcuts->emplace("A", kPanelKeys);
    EXPECT_EQ(model->shortcutConflict(kPanelKeys, std::nullopt, std::nullopt), "打开 / 关闭面板");
    // A shortcut stored for a scene that is no longer in the list is no conflict.
    model->preferences.edit().advanced->sceneShortcuts->emplace("gone", Shortcut{7, 0, "X"});
    EXPECT_EQ(model->shortcutConflict(Shortcut{7, 0, "X"}, std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(Shortcuts, AnActionsShortcutIsStoredRegisteredAndSavedUnlessAnotherUsesIt) {
    // A refused shortcut leaves a message and stores nothing; the message names the other user by
    // its display name, be it an action or a scene.
    model->setShortcut(HotkeyAction::mute, kPanelKeys);
    EXPECT_EQ(error(), "此快捷键已用于“打开 / 关闭面板”。");
    EXPECT_FALSE(model->preferences->shortcuts.contains("mute"));

    model->setShortcut(HotkeyAction::mute, Shortcut{18, Shortcut::control, "1"});
    EXPECT_EQ(error(), "此快捷键已用于“游戏”。");
    EXPECT_FALSE(model->preferences->shortcuts.contains("mute"));

    // Cleared so that the check after the next two calls shows they raised no message of their
    // own.
    model->errorMessage = std::nullopt;
    const Shortcut mute{29, kCmdOpt, "0"};
    model->setShortcut(HotkeyAction::mute, mute);
    // Same key and modifiers as before, so leaving the panel itself out of the search is what lets
    // this through. The changed label shows that the new record is really stored.
    model->setShortcut(HotkeyAction::panel, Shortcut{46, kCmdOpt, "m"}); // its own combination
    EXPECT_FALSE(model->errorMessage->has_value());
    EXPECT_EQ(model->preferences->shortcuts.at("mute"), mute);
    EXPECT_EQ(model->preferences->shortcuts.at("panel").label, "m");
    // Panel, mute, quieter and scene B. The new shortcut is registered at once and does not wait
    // for the save.
    EXPECT_EQ(registeredIDs(), (std::vector<UInt32>{1, 2, 4, 8}));
    EXPECT_EQ(saved().shortcuts.at("mute"), mute);

    model->setShortcut(HotkeyAction::quieter, std::nullopt); // clearing never conflicts
    EXPECT_FALSE(model->preferences->shortcuts.contains("quieter"));
    EXPECT_EQ(registeredIDs(), (std::vector<UInt32>{1, 2, 8}));
    EXPECT_FALSE(saved().shortcuts.contains("quieter"));
    EXPECT_EQ(interfaceChanges, 0);
}

TEST_F(Shortcuts, ASceneShortcutIsStoredRegisteredAndSavedUnlessAnotherUsesIt) {
    // The search is the same as for actions, seen from the other side: a scene can run into
    // another scene or into an action.
    model->setSceneShortcut("A", Shortcut{18, Shortcut::control, "1"});
    EXPECT_EQ(error(), "此快捷键已用于“游戏”。");
    model->setSceneShortcut("A", Shortcut{125, kCmdOpt, "↓"});
    EXPECT_EQ(error(), "此快捷键已用于“降低系统音量”。");
    EXPECT_FALSE(sceneShortcuts().contains("A"));

    const Shortcut work{19, Shortcut::control, "2"};
    model->setSceneShortcut("A", work);
    model->setSceneShortcut("B", Shortcut{18, Shortcut::control, "1"}); // its own combination
    EXPECT_EQ(sceneShortcuts(),
              (std::map<std::string, Shortcut>{{"A", work}, {"B", {18, Shortcut::control, "1"}}}));
    // Scene A now has a shortcut and takes 7, the number of its place; B keeps 8.
    EXPECT_EQ(registeredIDs(), (std::vector<UInt32>{1, 4, 7, 8}));
    EXPECT_EQ(saved().effectiveAdvanced().sceneShortcuts, sceneShortcuts());

    // Clearing removes the map entry altogether and leaves no empty shortcut behind, and the hot
    // key goes with it.
    model->setSceneShortcut("B", std::nullopt);
    EXPECT_EQ(sceneShortcuts(), (std::map<std::string, Shortcut>{{"A", work}}));
    EXPECT_EQ(registeredIDs(), (std::vector<UInt32>{1, 4, 7}));
}

TEST_F(Shortcuts, ASceneThatIsNotInTheListIsLeftAloneWithoutAMessage) {
    // Empties the changes left over from the fixture's start, so the later check sees only what
    // the two calls did.
    model->flushChanges();
    // One combination is free and the other belongs to the panel. Neither may ask for a save,
    // since the scene id is unknown in both cases.
    EXPECT_FALSE(saves([&] {
        model->setSceneShortcut("missing", Shortcut{20, Shortcut::control, "3"});
        model->setSceneShortcut("missing", kPanelKeys);
    }));
    EXPECT_TRUE(model->flushChanges().empty());

    // With no advanced record there are no scenes at all.
    model->preferences.edit().advanced.reset();
    // Scene A existed until the record was removed. The call must not bring the record back just
    // to hold a shortcut.
    model->setSceneShortcut("A", Shortcut{20, Shortcut::control, "3"});
    EXPECT_FALSE(model->preferences->advanced);
}

TEST_F(Shortcuts, RefusedRegistrationsShowTheirTextsAndTheShortcutsStayStored) {
    // Both combinations are taken before the shortcuts are set, so storing succeeds and only the
    // registration is refused.
    desktop->takeCombination(29, kCmdOpt);
    desktop->takeCombination(19, Shortcut::control);
    model->setShortcut(HotkeyAction::mute, Shortcut{29, kCmdOpt, "0"});
    EXPECT_EQ(model->shortcutErrors.get(),
              std::vector<std::string>{"系统静音 / 恢复：⌥⌘0 已被占用或无法注册。"});
    model->setSceneShortcut("A", Shortcut{19, Shortcut::control, "2"});
    // The list is rebuilt with each registration round: the refusal for mute is still there
    // because it was tried again, and actions come before scenes.
    EXPECT_EQ(model->shortcutErrors.get(),
              (std::vector<std::string>{"系统静音 / 恢复：⌥⌘0 已被占用或无法注册。",
                                        "场景“工作”：⌃2 已被占用或无法注册。"}));
    EXPECT_TRUE(model->preferences->shortcuts.contains("mute"));
    EXPECT_TRUE(sceneShortcuts().contains("A"));
    // The refused ones, 2 and 7, are missing; a refusal does not stop the round.
    EXPECT_EQ(registeredIDs(), (std::vector<UInt32>{1, 4, 8})) << "the others still register";
    EXPECT_FALSE(model->errorMessage->has_value()) << "registration failures are not the error banner";

    // Without its shortcut mute is no longer tried, so its line goes and the scene's stays.
    model->setShortcut(HotkeyAction::mute, std::nullopt);
    EXPECT_EQ(model->shortcutErrors.get(), std::vector<std::string>{"场景“工作”：⌃2 已被占用或无法注册。"});
}

// ---- Hot-key actions that need no other operation ----

TEST_F(SettingsActions, ThePanelKeyTogglesThePanelThroughTheShellsCallback) {
    AppModel& m = startCounting();
    m.perform(HotkeyAction::panel); // no callback yet: nothing happens
    int toggles = 0;
    m.togglePanel = [&] { ++toggles; };
    // Goes through the registered hot key and not straight to perform(), so the path from key
    // press to action is covered too. The events have to be pumped before the callback count can
    // be checked.
    ASSERT_TRUE(desktop->press(kPanelKeys.key, kPanelKeys.modifiers));
    pump();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(m.errorMessage->has_value());
}

TEST_F(SettingsActions, TheMicrophoneKeyWithoutAMutableInputOnlyShowsTheMessage) {
    AppModel& m = startCounting();
    // Read from the simulated device so the check at the end can show it was left alone; -1 stands
    // for a value that cannot be read.
    const float volume = world
                             ->valueAs<Float32>(deviceID("BuiltInMicrophone"),
                                                {fourcc("volm"), kAudioObjectPropertyScopeInput, 0})
                             .value_or(-1);
    // Two ways to have nothing to mute: no input device at all, and a live one without mute
    // support. The list is built before the loop begins, so the second row holds the real input id
    // although the first pass sets the model's to 0.
    for (auto [input, supported] :
         std::vector<std::pair<AudioObjectID, bool>>{{0, true}, {m.inputID, false}}) {
        m.errorMessage = std::nullopt;
        m.inputID = input;
        m.inputMuteSupported = supported;
        m.perform(HotkeyAction::inputMute);
        EXPECT_EQ(error(), "当前麦克风不可用或不支持静音。");
    }
    EXPECT_EQ(world
                  ->valueAs<Float32>(deviceID("BuiltInMicrophone"),
                                     {fourcc("volm"), kAudioObjectPropertyScopeInput, 0})
                  .value_or(-1),
              volume);
}

TEST_F(SettingsActions, TheNextOutputKeyWithNoShownLiveOutputDoesNothing) {
    Preferences stored;
    DeviceListPreferences list;
    // Every live output is hidden; the one shown is gone, the microphone is no output.
    list.devices = {modeltest::bookmark("BuiltInSpeakers", true, false),
                    modeltest::bookmark("USB-Headset", true, false), modeltest::bookmark("Gone", true, true),
                    modeltest::bookmark("BuiltInMicrophone", false, true)};
    stored.deviceList = list;
    AppModel& m = startCounting(stored);
    // Both values are taken after the start, so requests made by start-up itself do not count
    // against the key press.
    const AudioObjectID before = world->defaultDevice(false);
    const std::size_t sent = requests.size();
    m.perform(HotkeyAction::nextOutput);
    // Gives work that the key might have queued a chance to run; without it, the unchanged device
    // and request count would prove little.
    pump();
    EXPECT_EQ(world->defaultDevice(false), before);
    EXPECT_EQ(requests.size(), sent) << "no selection, no refresh";
}

TEST_F(SettingsActions, ThePrivacyPageOpensTheSystemSettingsLink) {
    AppModel& m = startCounting();
    m.openAudioPermission();
    // Makes the second call fail. The list of opened links then holds one entry for two calls, and
    // the failure leaves no message behind.
    desktop->failOpenURL(true);
    m.openAudioPermission(); // a failure is not reported
    EXPECT_EQ(desktop->openedURLs(),
              std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture"});
    EXPECT_FALSE(m.errorMessage->has_value());
}

} // namespace
