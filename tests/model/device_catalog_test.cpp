// The remembered-device catalog on the simulated world: upkeep in every refresh (saved only when it changed),
// a device that moves from an "audio:" to a "bluetooth:" id with every reference to it, the device manager's
// edits, and manual selections of default devices, end to end with real tap sessions.
#include "model_fixture.h"
#include "platform/files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

constexpr const char* kAirPodsUID = "AirPods-Out";
// An "audio:" id is the prefix followed by the Core Audio UID unchanged.
constexpr const char* kAirPodsAudioID = "audio:AirPods-Out";
// A "bluetooth:" id carries the address in upper case, although the paired device below is
// described in lower case. The tests thus also cover that normalization.
constexpr const char* kAirPodsID = "bluetooth:AC-DE-48-23-45-67";

// Returns null both when there is no catalog yet and when the id is not in it. The pointer leads
// into the model's own list, so tests that go on to edit or migrate the catalog copy the bookmark
// first.
const DeviceBookmark* find(const AppModel& m, const std::string& id) {
    if (!m.preferences->deviceList) return nullptr;
    for (const DeviceBookmark& b : m.preferences->deviceList->devices)
        if (b.id == id) return &b;
    return nullptr;
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the
// membership.
std::vector<std::string> ids(const std::vector<DeviceBookmark>& bookmarks) {
    std::vector<std::string> out;
    for (const DeviceBookmark& b : bookmarks)
        out.push_back(b.id);
    return out;
}

// ---- Upkeep ----

TEST_F(ModelTest, TheFirstRefreshRemembersTheLiveDevicesSeedsBothAutomaticListsAndSaves) {
    AppModel& m = start();
    ASSERT_TRUE(m.preferences->deviceList.has_value());
    EXPECT_EQ(
        ids(m.preferences->deviceList->devices),
        (std::vector<std::string>{"audio:BuiltInMicrophone", "audio:BuiltInSpeakers", "audio:USB-Headset"}))
        << "in the order of the device list";
    ASSERT_TRUE(m.preferences->advanced.has_value());
    // The headset has both directions and is therefore seeded into both lists, while the speakers
    // and the microphone appear in one each.
    EXPECT_EQ(m.preferences->advanced->automaticOutputIDs,
              (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:USB-Headset"}));
    EXPECT_EQ(m.preferences->advanced->automaticInputIDs,
              (std::vector<std::string>{"audio:BuiltInMicrophone", "audio:USB-Headset"}));
    EXPECT_EQ(ids(m.shownDevices(false)),
              (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:USB-Headset"}));
    EXPECT_EQ(ids(m.outputBookmarks()), ids(m.shownDevices(false)));
    EXPECT_EQ(m.selectedBookmark(false)->id, "audio:BuiltInSpeakers");
    EXPECT_EQ(m.selectedBookmark(true)->id, "audio:BuiltInMicrophone");
    // The catalog is already complete in memory, but saving is delayed: no file may exist until
    // saveDelay has passed.
    EXPECT_FALSE(platform::fileExists(settingsFile()));
    advance(AppModel::saveDelay);
    // Loading through a separate store compares the whole of the preferences, so a field that is
    // lost on the way to disk or back fails here too.
    EXPECT_EQ(PreferencesStore(settingsFile()).load(), m.preferences.get());
}

class EmptyWorldCatalog : public ModelTest {
  protected:
    EmptyWorldCatalog() : ModelTest(support::emptyWorld()) {}
};

// With nothing to remember, the optional parts must stay unset and not become empty lists. An
// empty catalog would count as a change and cause a needless save.
TEST_F(EmptyWorldCatalog, NoDevicesWriteNoCatalog) {
    AppModel& m = start();
    advance(5);
    EXPECT_FALSE(m.preferences->deviceList.has_value());
    EXPECT_FALSE(m.preferences->advanced.has_value());
    EXPECT_FALSE(platform::fileExists(settingsFile()));
}

TEST_F(ModelTest, UpkeepIsIdempotentAcrossRefreshesAndSavesOnlyWhatChanged) {
    AppModel& m = start();
    advance(AppModel::saveDelay);
    ASSERT_TRUE(platform::fileExists(settingsFile()));
    const Preferences first = m.preferences;
    // Deleting the file after the first save turns its existence into a signal: if it is there
    // again later, the model has saved again. The tests below use the same trick.
    std::filesystem::remove(settingsFile());

    advance(10); // six refreshes, devices unchanged
    EXPECT_EQ(m.preferences.get(), first);
    EXPECT_FALSE(platform::fileExists(settingsFile())) << "nothing changed, nothing saved";

    // A remembered device that goes away stays remembered: still nothing to save.
    world->removeDevice(deviceID("USB-Headset"));
    advance(3);
    // Removal from the world does not remove the entry. Going away must leave the list equal to
    // the earlier copy, order included.
    EXPECT_EQ(m.preferences->deviceList, first.deviceList);
    EXPECT_FALSE(platform::fileExists(settingsFile()));

    // A new device is remembered and saved once.
    platform::DeviceSpec display = support::outputDevice("Display-Audio", 2, fourcc("hdmi"));
    display.name = "LG 显示器";
    world->addDevice(display);
    // The first 1.5 seconds give a refresh time to notice the display. The delay of the save
    // starts from that change, so it has to be added on top.
    advance(1.5 + AppModel::saveDelay);
    ASSERT_TRUE(find(m, "audio:Display-Audio"));
    // The symbol follows from the transport type "hdmi" given above, not from the device's name.
    EXPECT_EQ(find(m, "audio:Display-Audio")->symbol, "display");
    ASSERT_TRUE(platform::fileExists(settingsFile()));
    std::filesystem::remove(settingsFile());
    // Several more refreshes see the display again. It is now a known entry, so none of them may
    // write the file.
    advance(6);
    EXPECT_FALSE(platform::fileExists(settingsFile()));
}

// ---- A device that becomes a Bluetooth entry ----

// A Bluetooth output whose UID holds no address: until a scan names its paired device it is remembered
// under its UID.
platform::Scenario airPodsWorld() {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::DeviceSpec airPods = support::outputDevice(kAirPodsUID, 2, fourcc("blue"));
    airPods.name = "AirPods Pro";
    scenario.devices.push_back(airPods);
    platform::BluetoothDeviceSpec paired;
    paired.address = "ac-de-48-23-45-67";
    paired.name = "AirPods Pro";
    paired.services = {0x110B};
    paired.majorClass = 4;
    paired.minorClass = 6;
    paired.connected = true;
    scenario.desktop.bluetooth.devices = {paired};
    // Bluetooth is off at the start so that the catalog first creates the "audio:" entry. With the
    // scan working at once there would be no old id to migrate from.
    scenario.desktop.bluetooth.available = false; // the first scan finds nothing
    return scenario;
}

class AirPodsCatalog : public ModelTest {
  protected:
    AirPodsCatalog() : ModelTest(airPodsWorld()) {}
};

TEST_F(AirPodsCatalog, AnAudioEntryThatBecomesBluetoothCarriesEveryTransientReference) {
    Preferences stored;
    // The volume is stored under the bare UID, without any prefix, which gives the migration
    // something to copy to the new id.
    stored.deviceVolumes[kAirPodsUID] = 0.4f;
    writeSettings(stored);
    AppModel& m = start();
    pump();
    ASSERT_TRUE(find(m, kAirPodsAudioID));
    // A copy, since the catalog entry behind the pointer is about to be replaced. The address is
    // added to the copy alone; the catalog still does not know it.
    DeviceBookmark old = *find(m, kAirPodsAudioID);
    EXPECT_FALSE(old.bluetoothAddress.has_value());

    // What refers to the device by its old id.
    old.bluetoothAddress = "AC-DE-48-23-45-67"; // a selection made through a stored entry that knew it
    const double now = time.uptime();
    // The key false stands for the output direction. Times in the past, an attempt count of 1 and
    // an earlier error are set so that a migration that restarts the selection would be noticed.
    m.pending[false] = PendingSelection{"token", old, {now - 2, 1, now - 1}, false, std::string("earlier")};
    // Labels are keyed by direction and id, "false:" for an output and then the device id, so
    // moving a reference means rebuilding this key.
    m.connectionLabels.edit()["false:audio:AirPods-Out"] = "正在连接…";
    m.deviceConnectionNotice = DeviceConnectionNotice{
        kAirPodsAudioID, "AirPods Pro", false, DeviceConnectionNotice::Kind::selectionFailed,
        std::nullopt,    true};
    AudioScene scene;
    scene.id = "S";
    scene.name = "通勤";
    scene.outputDeviceID = kAirPodsAudioID;
    // The scene names the device twice, as its output and as an equalizer key. Both must move, or
    // the equalizer would be left under an id that no longer exists in the catalog.
    scene.equalizers[kAirPodsAudioID] = DeviceEQ{};
    // The pending scene is timed by the wall clock, while the pending selection above uses uptime.
    // The two clocks must not be mixed.
    m.sceneToApply = PendingScene{scene, time.wallClock() + 28};
    m.activeSceneReference = scene;
    // Put into the list by hand so that the old id is certain to be there. Whatever else the list
    // held, the new id must appear exactly once afterwards.
    m.preferences.edit().advanced->automaticOutputIDs->push_back(kAirPodsAudioID);

    // Availability has to be restored before the scan is asked for, and the pump then lets its
    // result arrive. This scan is the first to connect the UID with the paired address.
    world->bluetooth().setAvailable(true);
    m.scanBluetooth();
    pump();

    EXPECT_FALSE(find(m, kAirPodsAudioID));
    ASSERT_TRUE(find(m, kAirPodsID));
    EXPECT_EQ(find(m, kAirPodsID)->outputUID, kAirPodsUID);
    const PendingSelection& selection = m.pending.at(false);
    // The whole bookmark is swapped for the catalog's new entry, not just its id, so the selection
    // goes on with the entry's current UID and address.
    EXPECT_EQ(selection.bookmark, *find(m, kAirPodsID));
    EXPECT_EQ(selection.token, "token");
    // Progress, token and last error are carried over unchanged. Resetting them would give the
    // selection a fresh start merely because its device changed its id.
    EXPECT_EQ(selection.progress, (DeviceSelectionProgress{now - 2, 1, now - 1}));
    EXPECT_EQ(selection.lastError, "earlier");
    EXPECT_EQ(m.connectionLabels.get(),
              (std::map<std::string, std::string>{{"false:bluetooth:AC-DE-48-23-45-67", "正在连接…"}}));
    EXPECT_EQ(m.deviceConnectionNotice.get()->deviceID, kAirPodsID);
    EXPECT_EQ(m.sceneToApply->scene.outputDeviceID, kAirPodsID);
    EXPECT_EQ(m.sceneToApply->scene.equalizers.count(kAirPodsID), 1u);
    EXPECT_EQ(m.activeSceneReference.get()->outputDeviceID, kAirPodsID);
    const auto& automatic = *m.preferences->advanced->automaticOutputIDs;
    EXPECT_EQ(std::count(automatic.begin(), automatic.end(), kAirPodsID), 1);
    EXPECT_EQ(std::count(automatic.begin(), automatic.end(), kAirPodsAudioID), 0);
    // The remembered volume under the UID is copied to the Bluetooth id; the UID keeps its own.
    EXPECT_EQ(
        m.preferences->deviceVolumes,
        (std::map<std::string, float>{{kAirPodsUID, 0.4f}, {kAirPodsID, 0.4f}, {"BuiltInSpeakers", 0.5f}}));
}

// A connected speaker whose Core Audio name is not its Bluetooth name: the live device names it first, the
// paired device last, in every upkeep; the outcome is the same each time, so nothing is saved again.
platform::Scenario speakerWorld() {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::BluetoothDeviceSpec speaker;
    speaker.address = "00-1b-66-aa-bb-cc";
    speaker.name = "客厅音箱";
    speaker.services = {0x110B};
    speaker.majorClass = 4;
    speaker.minorClass = 5; // loudspeaker
    speaker.connected = true;
    // Here the UID itself begins with the address, in upper case, unlike the AirPods UID above.
    platform::DeviceSpec output = support::outputDevice("00-1B-66-AA-BB-CC:output", 2, fourcc("blue"));
    output.name = "SoundLink Mini";
    // The output belongs to the Bluetooth device and is not added to the scenario's own device
    // list.
    speaker.audio = {output};
    scenario.desktop.bluetooth.devices = {speaker};
    return scenario;
}

class SpeakerCatalog : public ModelTest {
  protected:
    SpeakerCatalog() : ModelTest(speakerWorld()) {}
};

TEST_F(SpeakerCatalog, AConnectedDeviceEndsEveryUpkeepWithItsPairedNameAndKindAndSavesOnce) {
    AppModel& m = start();
    pump();
    advance(AppModel::saveDelay);
    const DeviceBookmark* speaker = find(m, "bluetooth:00-1B-66-AA-BB-CC");
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->name, "客厅音箱");
    EXPECT_EQ(speaker->symbol, "speaker.wave.2");
    EXPECT_EQ(speaker->outputUID, "00-1B-66-AA-BB-CC:output");
    // Counting by output UID and not by id also catches a second entry for the same speaker under
    // an "audio:" id.
    EXPECT_EQ(
        std::count_if(m.preferences->deviceList->devices.begin(), m.preferences->deviceList->devices.end(),
                      [](const DeviceBookmark& b) { return b.outputUID == "00-1B-66-AA-BB-CC:output"; }),
        1)
        << "one entry for the speaker";
    ASSERT_TRUE(platform::fileExists(settingsFile()));
    std::filesystem::remove(settingsFile());
    // A snapshot of the settled state. If the two names were to take turns, comparing with it, or
    // the reappearing file, would show it.
    const Preferences settled = m.preferences;
    advance(20); // refreshes and a rescan
    EXPECT_EQ(m.preferences.get(), settled);
    EXPECT_FALSE(platform::fileExists(settingsFile()));
}

TEST_F(ModelTest, TransientReferencesMoveOnlyToEntriesOfTheCatalog) {
    AppModel& m = start();
    const DeviceBookmark headset = *find(m, "audio:USB-Headset");
    // The key true stands for the input direction; the headset is used because it can serve as an
    // input.
    m.pending[true] = PendingSelection{"t", headset, {1, 0, std::nullopt}, false, std::nullopt};
    m.connectionLabels.edit()["true:audio:USB-Headset"] = "正在连接…";
    // The armed id and the time of its last playback belong together: the time is meaningful for
    // that id alone.
    m.armedProtectionID = "audio:USB-Headset";
    m.lastProtectedPlaybackAt = 5;

    // An empty table of moved ids must change nothing, in particular not clear the playback time.
    m.migrateTransientDeviceReferences({}, m.preferences->deviceList->devices);
    EXPECT_EQ(m.armedProtectionID, "audio:USB-Headset");
    EXPECT_EQ(m.lastProtectedPlaybackAt, 5);

    // The new id names no catalog entry: the selection stays; the armed id moves and forgets its playback.
    m.migrateTransientDeviceReferences({{"audio:USB-Headset", "bluetooth:00-11-22-33-44-55"}},
                                       m.preferences->deviceList->devices);
    EXPECT_EQ(m.pending.at(true).bookmark, headset);
    EXPECT_EQ(m.connectionLabels->count("true:audio:USB-Headset"), 1u);
    EXPECT_EQ(m.armedProtectionID, "bluetooth:00-11-22-33-44-55");
    EXPECT_FALSE(m.lastProtectedPlaybackAt.has_value());
}

// ---- The device manager ----

TEST_F(ModelTest, RenameMoveHideAndShowAsThePanelAndTheSettingsWindowDo) {
    AppModel& m = start();
    advance(AppModel::saveDelay);
    // The save caused by the first refresh is let through and its file removed, so that a file
    // found after a step was written because of that step.
    std::filesystem::remove(settingsFile());
    // Copied because the steps below rearrange and edit the list it comes from.
    const DeviceBookmark speakers = *find(m, "audio:BuiltInSpeakers");

    struct Step {
        const char* name;
        std::function<void()> act;
        // Whether a settings file is expected once the save delay has passed after the step.
        bool saves;
    };
    // The steps build on each other. The first rename trims the blanks, so the second is no
    // change. The speakers start second of three; moving by 1 makes them last, and from there
    // moving by 5 goes nowhere. Hiding saves even when the device is hidden already, whereas an
    // unknown row or bookmark does not.
    const Step steps[] = {
        {"rename", [&] { m.renameDevice("audio:USB-Headset", "  我的耳机 "); }, true},
        {"rename to the same", [&] { m.renameDevice("audio:USB-Headset", "我的耳机"); }, false},
        {"rename an unknown row", [&] { m.renameDevice("audio:Nothing", "x"); }, false},
        {"move down", [&] { m.moveDevice("audio:BuiltInSpeakers", 1); }, true},
        {"move past the end", [&] { m.moveDevice("audio:BuiltInSpeakers", 5); }, false},
        {"hide an output", [&] { m.setDeviceVisible(speakers, false, false); }, true},
        {"hide it again", [&] { m.setDeviceVisible(speakers, false, false); }, true},
        {"an unknown bookmark", [&] { m.setDeviceVisible(bookmark("Nothing", true, true), false, false); },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The number of reconcile requests is compared after the pump, so one that was merely
        // queued would be caught as well. Names, order and visibility do not concern the audio
        // sessions.
        const std::size_t before = requests.size();
        step.act();
        pump();
        EXPECT_EQ(requests.size(), before) << "no reconcile";
        advance(AppModel::saveDelay);
        EXPECT_EQ(platform::fileExists(settingsFile()), step.saves);
        // Cleared for the next step, whose expectation would otherwise be met by this step's file.
        if (platform::fileExists(settingsFile())) std::filesystem::remove(settingsFile());
    }
    EXPECT_EQ(find(m, "audio:USB-Headset")->alias, "我的耳机");
    EXPECT_EQ(find(m, "audio:USB-Headset")->displayName(), "我的耳机");
    EXPECT_EQ(
        ids(m.preferences->deviceList->devices),
        (std::vector<std::string>{"audio:BuiltInMicrophone", "audio:USB-Headset", "audio:BuiltInSpeakers"}));
    // Hiding takes the speakers out of the shown devices but not out of the output bookmarks, so
    // the device manager can still list them and show them again.
    EXPECT_EQ(ids(m.shownDevices(false)), (std::vector<std::string>{"audio:USB-Headset"}));
    EXPECT_EQ(ids(m.outputBookmarks()),
              (std::vector<std::string>{"audio:USB-Headset", "audio:BuiltInSpeakers"}));

    // The bookmark passed here is the copy made before the rename, move and hide steps, and it
    // still finds its entry in the rearranged list.
    m.setDeviceVisible(speakers, false, true);
    EXPECT_EQ(ids(m.shownDevices(false)),
              (std::vector<std::string>{"audio:USB-Headset", "audio:BuiltInSpeakers"}));
    // Upkeep rewrites entries from the live devices on each refresh, so alias and visibility have
    // to outlast several of them.
    advance(5);
    EXPECT_TRUE(find(m, "audio:BuiltInSpeakers")->showOutput) << "the refresh keeps what the user chose";
    EXPECT_EQ(find(m, "audio:USB-Headset")->alias, "我的耳机");
}

TEST_F(ModelTest, NotRememberingDevicesForgetsTheirVolumesAndThePendingRestore) {
    Preferences stored;
    // One key is a bare UID and the other a Bluetooth id: forgetting has to clear both kinds.
    stored.deviceVolumes = {{"BuiltInSpeakers", 0.5f}, {"bluetooth:AC-DE-48-23-45-67", 0.3f}};
    writeSettings(stored);
    AppModel& m = start();
    // A volume restore under way is planted as well. If it outlived the switch, it could still
    // apply a volume that the user asked to forget.
    m.outputVolumeRestore =
        RunningOutputVolumeRestore{deviceID("BuiltInSpeakers"), "audio:BuiltInSpeakers", {}};
    m.setRememberDevices(false);
    EXPECT_FALSE(m.preferences->rememberDevices);
    EXPECT_TRUE(m.preferences->deviceVolumes.empty());
    EXPECT_FALSE(m.outputVolumeRestore.has_value());
    advance(AppModel::saveDelay);
    EXPECT_FALSE(PreferencesStore(settingsFile()).load().rememberDevices);

    m.setRememberDevices(true);
    EXPECT_TRUE(m.preferences->rememberDevices);
    // Turning the option on again does not bring the old volumes back; the map starts out empty.
    EXPECT_TRUE(m.preferences->deviceVolumes.empty());
}

// ---- Manual selection ----

TEST_F(ModelTest, SelectingSettlesTheSceneThePendingSelectionsAndTheAutomaticSwitching) {
    AppModel& m = start();
    AudioScene scene;
    scene.id = "S";
    const DeviceBookmark headset = *find(m, "audio:USB-Headset");
    // Made from the headset, then given a Bluetooth id and stripped of both UIDs, so that its
    // pending selections cannot finish by themselves while the test looks at them.
    DeviceBookmark airPods = headset;
    airPods.id = "bluetooth:AC-DE-48-23-45-67";
    airPods.bluetoothAddress = "AC-DE-48-23-45-67";
    airPods.inputUID.reset(); // not connected: resolves to nothing
    airPods.outputUID.reset();

    struct Case {
        const char* name;
        bool input;
        // True when the selection comes from a scene that is setting up its own routing, false
        // when the user makes it.
        bool sceneRouting;
    };
    // Protection on, the speakers protected by hand and the headset never: the refresh after a selection
    // keeps an armed id that the selection did not disarm.
    DisconnectProtection protection;
    protection.enabled = true;
    protection.deviceIDs = {"audio:BuiltInSpeakers"};
    protection.excludedDeviceIDs = std::vector<std::string>{"audio:USB-Headset"};
    auto& advanced = m.preferences.edit().advanced;
    // The section is optional and may be missing, so it is created before protection is put into
    // it.
    if (!advanced) advanced.emplace();
    advanced->protection = protection;
    for (const Case c :
         {Case{"output", false, false}, Case{"input", true, false}, Case{"scene's own", false, true}}) {
        SCOPED_TRACE(c.name);
        // One model serves all three cases, and a selection clears much of this state, so
        // everything it could clear is planted again at the start of each round.
        m.sceneToApply = PendingScene{scene, time.wallClock() + 28};
        m.applyingSceneID = std::string("S");
        const DeviceSelectionProgress fresh{time.uptime(), 0, std::nullopt};
        m.pending[false] = PendingSelection{"a", airPods, fresh, false, std::nullopt};
        m.pending[true] = PendingSelection{"b", airPods, fresh, false, std::nullopt};
        // A made-up topology that no real one should equal, so that it is visible whether the
        // selection accepted the current topology or left the old one.
        m.acceptedRuleTopology = "before";
        m.armedProtectionID = "audio:BuiltInSpeakers";
        m.sceneRoutingSetup = c.sceneRouting;

        m.selectDevice(deviceID("USB-Headset"), c.input);
        EXPECT_EQ(c.input ? m.inputID.get() : m.outputID.get(), deviceID("USB-Headset"));
        // For the plain output both flags are false, so the armed id must be gone. The input case
        // and the scene's own case each have one true flag, and it must remain.
        EXPECT_EQ(m.armedProtectionID.has_value(), c.input || c.sceneRouting) << "only an output disarms";
        EXPECT_EQ(m.sceneToApply.has_value(), c.sceneRouting);
        // The arrow reaches through the wrapper to the optional inside it, so this asks whether a
        // scene id is present, not whether the wrapper exists.
        EXPECT_EQ(m.applyingSceneID->has_value(), c.sceneRouting);
        EXPECT_EQ(m.pending.count(c.input), 0u) << "its own direction is always cancelled";
        // A selection by the user cancels the opposite direction too. One made by the scene leaves
        // it alone, since the scene may still be waiting for its other device.
        EXPECT_EQ(m.pending.count(!c.input), c.sceneRouting ? 1u : 0u);
        if (c.sceneRouting) {
            EXPECT_EQ(m.acceptedRuleTopology, "before") << "the pending scene keeps the rules' topology";
        } else {
            // Accepting the current topology tells the rules that it has been dealt with, so they
            // do not at once switch away from what the user has just chosen.
            EXPECT_EQ(m.acceptedRuleTopology, m.currentRuleTopology());
        }
        m.sceneRoutingSetup = false;
        m.pending.clear();
        m.connectionLabels = std::map<std::string, std::string>{};
    }
}

TEST_F(ModelTest, ADisconnectedBookmarkShowsItsStoredNameAndALiveOneIsWrittenAtOnce) {
    AppModel& m = start();
    DeviceBookmark gone = bookmark("Studio-Monitor", true, true);
    // Name and alias differ on purpose: the message below must use the stored name, not the alias.
    gone.name = "录音棚音箱";
    gone.alias = "桌面音箱";
    m.selectBookmark(gone, false);
    EXPECT_EQ(m.errorMessage.get(), "录音棚音箱 当前不可用，请先连接设备。");
    // A failed selection leaves the output where it was.
    EXPECT_EQ(m.outputID.get(), deviceID("BuiltInSpeakers"));

    m.selectBookmark(*find(m, "audio:USB-Headset"), true);
    // Checked without a pump, so the change must have reached both the model and the simulated
    // system before selectBookmark returned.
    EXPECT_EQ(m.inputID.get(), deviceID("USB-Headset"));
    EXPECT_EQ(world->defaultDevice(true), deviceID("USB-Headset"));
    EXPECT_EQ(m.selectedBookmark(true)->id, "audio:USB-Headset");
}

// End to end with real tap sessions: what the devices play.
class SelectionSound : public ModelTest {
  protected:
    // The model is destroyed first, since what it still holds would otherwise be counted as left
    // behind. After that the world must hold none of its Core Audio objects.
    ~SelectionSound() override {
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }

    AppModel& startPlaying() {
        Preferences stored;
        // This 0.3 is the app's own gain and returns as a factor in the expected levels below.
        stored.apps[kMusic].volume = 0.3f;
        writeSettings(stored);
        // Passes the real tap session factory, so the levels measured come from sessions that
        // process sound in the simulated world.
        AppModel& m = start(true, AudioEngine::tapSessionFactory());
        pump();
        return m;
    }

    // Measures channel 0 of what reached the device. An empty capture is reported separately, so
    // silence caused by nothing having been played is not mistaken for a correct level of 0.
    double playedRMS(const std::string& uid) {
        const platform::Capture capture = settledCapture(uid);
        EXPECT_FALSE(capture.samples.empty()) << uid << " played nothing";
        return support::captureRMS(capture, 0);
    }

    // Index in the call log of the first call that matches, or the log's size.
    static std::size_t firstCall(const std::vector<platform::CallRecord>& calls,
                                 const std::function<bool(const platform::CallRecord&)>& match) {
        return std::size_t(std::find_if(calls.begin(), calls.end(), match) - calls.begin());
    }

    // Matches a write of "dOut", the default output device, on the system object. The object is
    // compared too, so a property written to some other object does not count.
    static bool defaultOutputWrite(const platform::CallRecord& c) {
        return c.call == platform::Call::setPropertyData && c.object == kAudioObjectSystemObject &&
               c.address.mSelector == fourcc("dOut");
    }

    // The RMS of a sine whose peak is -12 dB: about 0.251 / 1.414 = 0.178. On the speakers the
    // app's gain and the device volume make it 0.3 * 0.5 * 0.178, about 0.027; on the headset it
    // is 0.3 * 0.178, about 0.053.
    const double tone = support::fromDB(-12) / std::sqrt(2.0);
    static constexpr double kSpeakersVolume = 0.5; // the headset has no volume control
};

TEST_F(SelectionSound, AManualOutputSelectionStopsTheSessionsBeforeTheWriteAndPlaysOnTheNewOutput) {
    AppModel& m = startPlaying();
    EXPECT_NEAR(playedRMS("BuiltInSpeakers"), 0.3 * kSpeakersVolume * tone, 1e-4);
    // Recording starts after the sessions are up, so the log holds the calls of the selection and
    // none of the start.
    world->recordCalls(true);
    m.selectBookmark(*find(m, "audio:USB-Headset"), false);
    const auto calls = world->calls();
    const std::size_t stop =
        firstCall(calls, [](const platform::CallRecord& c) { return c.call == platform::Call::deviceStop; });
    const std::size_t write = firstCall(calls, defaultOutputWrite);
    // firstCall returns the log's size when nothing matches, so this makes sure the write took
    // place before its position is used.
    ASSERT_LT(write, calls.size());
    // A missing stop fails here as well: its index would be the log's size, which is greater than
    // the write's.
    EXPECT_LT(stop, write) << "the sessions stop before the default output changes";
    EXPECT_EQ(world->taps().size(), 0u) << "stopped synchronously";
    EXPECT_EQ(m.outputID.get(), deviceID("USB-Headset"));

    pump(); // the refresh's reconcile builds the session on the new output
    EXPECT_EQ(world->taps().size(), 1u);
    // The factor for the speakers' volume is gone because the headset has no volume control.
    EXPECT_NEAR(playedRMS("USB-Headset"), 0.3 * tone, 1e-4);
    EXPECT_NEAR(playedRMS("BuiltInSpeakers"), 0, 1e-6);
    // Ends the sessions in an orderly way before the fixture's destructor destroys the model and
    // looks for leftovers.
    model->shutdown();
}

TEST_F(SelectionSound, AFailedWriteShowsTheErrorAndTheSessionsPlayAgainOnTheOldOutput) {
    AppModel& m = startPlaying();
    // The failure is tied to this one property on the system object, so other writes made along
    // the way do not use it up.
    world->failNext({platform::Call::setPropertyData, kAudioObjectSystemObject, fourcc("dOut")}, -50);
    const std::size_t before = requests.size();
    world->recordCalls(true);
    m.selectDevice(deviceID("USB-Headset"), false);
    EXPECT_EQ(m.errorMessage.get(), "设置音频属性失败（Core Audio -50）");
    // The sessions were stopped for a switch that did not happen. This one reconcile is what
    // brings them back.
    EXPECT_EQ(requests.size(), before + 1) << "reconciled";
    const auto calls = world->calls();
    const std::size_t write = firstCall(calls, defaultOutputWrite);
    ASSERT_LT(write, calls.size());
    // The log from the failed write onward, the write itself included. Reads of the device list
    // made before it are of no interest here.
    const std::vector<platform::CallRecord> after(calls.begin() + std::ptrdiff_t(write), calls.end());
    // The result must equal the size of the shortened log, firstCall's way of saying that no match
    // was found for "dev#", the list of devices.
    EXPECT_EQ(firstCall(after,
                        [](const platform::CallRecord& c) {
                            return c.object == kAudioObjectSystemObject &&
                                   c.address.mSelector == fourcc("dev#");
                        }),
              after.size())
        << "no refresh reads the devices again";
    EXPECT_EQ(m.outputID.get(), deviceID("BuiltInSpeakers"));
    // The reconcile is only requested so far; the session on the old output is built while the
    // queue is pumped.
    pump();
    EXPECT_EQ(world->taps().size(), 1u);
    EXPECT_NEAR(playedRMS("BuiltInSpeakers"), 0.3 * kSpeakersVolume * tone, 1e-4);
    model->shutdown();
}

TEST_F(SelectionSound, SelectingAnInputLeavesTheSessionsPlaying) {
    AppModel& m = startPlaying();
    world->recordCalls(true);
    m.selectDevice(deviceID("USB-Headset"), true);
    const auto calls = world->calls();
    // The index equals the log's size, so no device was stopped: the sessions depend on the
    // output, and a change of input must not interrupt them.
    EXPECT_EQ(
        firstCall(calls, [](const platform::CallRecord& c) { return c.call == platform::Call::deviceStop; }),
        calls.size());
    EXPECT_EQ(m.inputID.get(), deviceID("USB-Headset"));
    // The level is the same as before the selection, with the speakers still the output.
    EXPECT_NEAR(playedRMS("BuiltInSpeakers"), 0.3 * kSpeakersVolume * tone, 1e-4);
    model->shutdown();
}

} // namespace
