// Construction of the model: the inert model, the start-up order's effects, the settings load and its two
// failure messages, theme and appearance from the settings, the status filter.
#include "model/panel_theme.h"
#include "model_fixture.h"
#include "platform/files.h"
#include "settings/preferences_json.h"

#include <string>

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

// The settings as loaded, without what the first refresh's catalog upkeep adds from the live devices (the
// catalog, the automatic lists it seeds, and an advanced record to hold them).
Preferences withoutCatalogUpkeep(Preferences preferences) {
    preferences.deviceList.reset();
    AdvancedPreferences& advanced =
        preferences.advanced ? *preferences.advanced : preferences.advanced.emplace();
    advanced.automaticOutputIDs.reset();
    advanced.automaticInputIDs.reset();
    return preferences;
}

TEST_F(ModelTest, AnInertModelKeepsEveryInitialValueAndStartsNothing) {
    AppModel& m = start(false);
    pump();
    EXPECT_EQ(m.preferences.get(), Preferences{});
    EXPECT_EQ(m.systemVolume.get(), 1.0f);
    EXPECT_EQ(m.outputID.get(), 0u);
    EXPECT_TRUE(m.devices->empty());
    EXPECT_FALSE(m.errorMessage->has_value());
    EXPECT_FALSE(m.timer);
    EXPECT_FALSE(m.automationMonitor);
    EXPECT_EQ(m.lastBluetoothScan, AppModel::distantPast);
    EXPECT_EQ(m.bluetoothQueue->label(), "com.local.Olvent.bluetooth");
    EXPECT_FALSE(m.transientNoticeToken.empty());
    EXPECT_EQ(m.ruleStableSince, time.wallClock());
    // The hot-key handler is installed with the manager, services or not; nothing is registered.
    EXPECT_EQ(desktop->installedHandlerCount(), 1u);
    EXPECT_TRUE(desktop->hotKeys().empty());
    EXPECT_EQ(desktop->observerCount(), 0u);
    EXPECT_TRUE(requests.empty());
    advance(10);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(platform::fileExists(settingsFile()));
}

TEST_F(ModelTest, ConstructionLoadsStylesRegistersRefreshesAndStartsTheTimerAndObservers) {
    Preferences stored;
    stored.apps[kMusic].volume = 0.3f;
    AdvancedPreferences advanced;
    advanced.interface.themeID = "ocean";
    advanced.interface.appearanceMode = "dark";
    stored.advanced = advanced;
    writeSettings(stored);

    AppModel& m = start();
    // The first refresh remembers the default output's volume and the live devices.
    stored.deviceVolumes["BuiltInSpeakers"] = 0.5f;
    EXPECT_EQ(withoutCatalogUpkeep(m.preferences), withoutCatalogUpkeep(stored));
    ASSERT_TRUE(m.preferences->deviceList.has_value()) << "the first refresh remembers the live devices";
    EXPECT_EQ(m.preferences->deviceList->devices.size(), 3u);
    EXPECT_FALSE(m.errorMessage->has_value());
    EXPECT_EQ(PanelTheme::selected(), AppearanceTheme::ocean);
    using platform::application::AppearanceName;
    EXPECT_EQ(desktop->appearanceAssignments(),
              (std::vector<std::optional<AppearanceName>>{AppearanceName::darkAqua}));
    // The fresh settings' option-command-M for the panel, under id 1.
    ASSERT_EQ(desktop->hotKeys().size(), 1u);
    EXPECT_EQ(desktop->hotKeys()[0].identifier.id, 1u);
    EXPECT_EQ(desktop->hotKeys()[0].identifier.signature, fourcc("OVKY"));
    EXPECT_TRUE(m.shortcutErrors->empty());
    EXPECT_TRUE(m.automationMonitor);
    // The first refresh ran inside construction.
    EXPECT_EQ(m.outputID.get(), deviceID("BuiltInSpeakers"));
    EXPECT_EQ(m.inputID.get(), deviceID("BuiltInMicrophone"));
    EXPECT_EQ(m.devices->size(), 3u);
    ASSERT_EQ(m.apps->size(), 1u);
    EXPECT_EQ(m.apps.get()[0].id, kMusic);
    // Its request reached the engine: the application at 0.3 has a session once the engine queue ran.
    pump();
    EXPECT_EQ(fakes.liveCount(), 1u);
    EXPECT_EQ(desktop->observerCount(), 2u);
    EXPECT_TRUE(m.timer);
    advance(AppModel::refreshInterval);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ModelTest, AThemeOrModeTheSettingsDoNotNameFallsBackToClassicAndTheSystemAppearance) {
    using platform::application::AppearanceName;
    struct Case {
        std::optional<std::string> theme, mode;
        AppearanceTheme selected;
        std::optional<AppearanceName> appearance;
    };
    const Case cases[] = {
        {"emerald", "light", AppearanceTheme::emerald, AppearanceName::aqua},
        {"Ocean", "system", AppearanceTheme::classic, std::nullopt},
        {std::nullopt, "sepia", AppearanceTheme::classic, std::nullopt},
        {"amber", std::nullopt, AppearanceTheme::amber, std::nullopt},
    };
    for (const Case& c : cases) {
        Preferences stored;
        AdvancedPreferences advanced;
        advanced.interface.themeID = c.theme;
        advanced.interface.appearanceMode = c.mode;
        stored.advanced = advanced;
        writeSettings(stored);
        PanelTheme::setSelected(AppearanceTheme::iris);
        start();
        EXPECT_EQ(PanelTheme::selected(), c.selected) << c.theme.value_or("none");
        EXPECT_EQ(desktop->appearanceAssignments().back(), c.appearance) << c.mode.value_or("none");
        model.reset();
    }
    // No advanced record at all: classic, following the system.
    writeSettings(Preferences{});
    PanelTheme::setSelected(AppearanceTheme::iris);
    start();
    EXPECT_EQ(PanelTheme::selected(), AppearanceTheme::classic);
    EXPECT_EQ(desktop->appearanceAssignments().back(), std::nullopt);
}

TEST_F(ModelTest, ADamagedFileWithAGoodBackupShowsTheRecoveryMessageAndUsesTheBackup) {
    Preferences first;
    first.apps[kMusic].volume = 0.4f;
    Preferences second = first;
    second.apps[kMusic].volume = 0.6f;
    {
        PreferencesStore writer(settingsFile());
        writer.save(first);
        writer.save(second);
    }
    // The backup is one save behind; whatever it holds is what the model must use.
    Preferences backup =
        PreferencesStore::decode(platform::readFile(settingsFile().parent_path() / "settings.backup.json"));
    platform::writeFileAtomically(settingsFile(), "{ damaged");

    AppModel& m = start();
    backup.deviceVolumes["BuiltInSpeakers"] = 0.5f; // remembered by the first refresh
    EXPECT_EQ(withoutCatalogUpkeep(m.preferences), withoutCatalogUpkeep(backup));
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_EQ(*m.errorMessage.get(), *store->lastRecoveryMessage());
    EXPECT_TRUE(m.errorMessage.get()->starts_with("设置文件损坏，已从自动备份恢复。"));
}

TEST_F(ModelTest, ADamagedFileWithoutBackupShowsTheLoadFailureAndUsesDefaults) {
    platform::createDirectories(folder.path());
    platform::writeFileAtomically(settingsFile(), "{ damaged");
    AppModel& m = start();
    Preferences defaults;
    defaults.deviceVolumes["BuiltInSpeakers"] = 0.5f; // remembered by the first refresh
    EXPECT_EQ(withoutCatalogUpkeep(m.preferences), withoutCatalogUpkeep(defaults));
    ASSERT_TRUE(m.errorMessage->has_value());
    const std::string& message = *m.errorMessage.get();
    EXPECT_TRUE(message.starts_with("读取设置失败：设置文件损坏，原文件已保存在「")) << message;
    EXPECT_TRUE(message.ends_with("。本次使用默认设置。")) << message;
}

// The engine's statuses reach the views only while something needs processing.
TEST_F(ModelTest, StatusesArePublishedOnlyWhileProcessingBoostProtectionOrDuckingIsInEffect) {
    Preferences stored;
    stored.processingEnabled = false;
    writeSettings(stored);
    AppModel& m = start();
    pump();
    EXPECT_TRUE(m.statuses->empty()) << "processing off and nothing else active";

    AdvancedPreferences advanced;
    advanced.boostedOutputs = std::map<std::string, bool>{{"system:BuiltInSpeakers", true}};
    m.preferences.edit().advanced = advanced;
    m.refresh(true);
    pump();
    ASSERT_EQ(m.statuses->count(kMusic), 1u) << "a boosted output needs the engine";

    m.preferences.edit().advanced->boostedOutputs =
        std::map<std::string, bool>{{"system:BuiltInSpeakers", false}};
    m.refresh(true);
    pump();
    EXPECT_TRUE(m.statuses->empty());
}

} // namespace
