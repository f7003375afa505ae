// The scene catalogue: the snapshot of the live configuration, saving over or beside other scenes, renaming,
// duplicating, moving and deleting, and the active scene's state text.
#include "model_fixture.h"
#include "platform/files.h"

#include <filesystem>
#include <regex>

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

// The fixture's three devices in the catalog: speakers, the headset both ways, the microphone.
Preferences catalogued() {
    // The order of the list matters: the delete test takes the headset as devices.at(1), and the
    // resolution test inserts its own entries ahead of these three.
    Preferences preferences;
    // The helper call covers the output side. The input fields are filled in by hand under the
    // same UID, so one catalog entry serves both directions.
    DeviceBookmark headset = bookmark("USB-Headset", true, true);
    headset.inputUID = "USB-Headset";
    headset.supportsInput = true;
    headset.showInput = true;
    DeviceListPreferences list;
    list.devices = {bookmark("BuiltInSpeakers", true, true), headset,
                    bookmark("BuiltInMicrophone", false, true)};
    preferences.deviceList = list;
    return preferences;
}

// Sets the id and the name and leaves every other field at its default, which is enough for tests
// about order, names and shortcuts. Two calls with the same arguments give equal scenes.
AudioScene namedScene(const std::string& id, const std::string& name) {
    AudioScene scene;
    scene.id = id;
    scene.name = name;
    return scene;
}

// The key alone tells two of these apart: the modifiers are fixed and the label is the number as
// text, so shortcutFor(18) has key 18 and label "18". Equal input gives equal records, so a test
// can rebuild the one it expects.
Shortcut shortcutFor(UInt32 key) {
    Shortcut shortcut;
    shortcut.key = key;
    shortcut.modifiers = Shortcut::command | Shortcut::option;
    shortcut.label = std::to_string(key);
    return shortcut;
}

// Starts a model on given settings and then watches two separate effects of an edit: the settings
// file, written after a delay, and the interface callback, counted at once. Telling them apart
// shows whether an edit was a commit or a plain store.
class SceneCatalogueTest : public ModelTest {
  protected:
    // Reads the file anew at each call. A missing file gives nullopt, which the tests take as
    // "nothing was saved", so the clock has to pass the save delay before the answer means
    // anything.
    std::optional<Preferences> onDisk() const {
        if (!platform::fileExists(settingsFile())) return std::nullopt;
        return PreferencesStore::decode(platform::readFile(settingsFile()));
    }
    // Starts on `stored` and lets the start-up settle; the settings file is gone afterwards, so a later
    // file means a later save.
    AppModel& startOn(const Preferences& stored) {
        // The settings have to be on disk before start(), because the model takes its
        // configuration from the file at start-up.
        writeSettings(stored);
        AppModel& m = start();
        // Attached after start(), so announcements made inside start() are not counted.
        m.onInterfaceChanged = [this] { ++interfaceChanges; };
        // Time passes first and the file goes second. The other way round, a write left over from
        // start-up would put the file back and onDisk() would take it for the test's own save.
        advance(1);
        std::filesystem::remove(settingsFile());
        return m;
    }
    // Returns copies, so an id taken from here stays valid after the scene list is changed. A
    // missing advanced record and an empty list both give an empty result.
    std::vector<std::string> sceneIDs() const {
        std::vector<std::string> ids;
        if (model->preferences->advanced)
            for (const AudioScene& scene : model->preferences->advanced->scenes)
                ids.push_back(scene.id);
        return ids;
    }
    // Hands out a reference into the live list. Take a copy before the next save, move or delete
    // if the old content is still needed. The advanced record must exist, and an index past the
    // end throws.
    const AudioScene& storedScene(std::size_t i) const { return model->preferences->advanced->scenes.at(i); }

    // Saving and deleting a scene raise this by one each; renaming, duplicating and moving leave
    // it as it is.
    int interfaceChanges = 0;
};

TEST_F(SceneCatalogueTest, TheSnapshotHoldsTheLiveDevicesVolumesLevelsAndStoredEffects) {
    Preferences stored = catalogued();
    stored.apps[kMusic].volume = 0.4f;
    stored.apps["com.example.other"].muted = true;
    stored.processingEnabled = false;
    AdvancedPreferences advanced;
    advanced.equalizers["audio:BuiltInSpeakers"].enabled = true;
    advanced.multiOutput.enabled = true;
    advanced.multiOutput.devices = {"audio:BuiltInSpeakers", "audio:USB-Headset"};
    advanced.multiOutput.levels["audio:USB-Headset"] = 0.6f;
    advanced.boostedOutputs = std::map<std::string, bool>{{"audio:USB-Headset", true}};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);

    // The padding is deliberate: trimming happens in saveScene(), so a snapshot taken directly has
    // to keep the spaces.
    const AudioScene scene = m.currentSceneSnapshot("  起居室 ");
    // regex_match has to cover the whole string, so the id is exactly five groups of upper-case
    // hex digits, 8-4-4-4-12. Lower case or surrounding braces would fail.
    EXPECT_TRUE(std::regex_match(scene.id,
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << scene.id;
    EXPECT_NE(m.currentSceneSnapshot("").id, scene.id) << "every snapshot has a new id";
    EXPECT_EQ(scene.name, "  起居室 ") << "the snapshot keeps the name as given";
    // The devices are named by catalog id, with the "audio:" prefix, and not by their bare UID.
    // The volumes below come from the fixture's live devices; this test stores none for them.
    EXPECT_EQ(scene.outputDeviceID, "audio:BuiltInSpeakers");
    EXPECT_EQ(scene.inputDeviceID, "audio:BuiltInMicrophone");
    EXPECT_FLOAT_EQ(scene.systemVolume, 0.5f);
    ASSERT_TRUE(scene.inputVolume);
    EXPECT_FLOAT_EQ(*scene.inputVolume, 0.7f);
    EXPECT_FALSE(scene.systemMuted);
    EXPECT_FALSE(scene.inputMuted);
    // Compared with the model's current map and not with `stored`, since the snapshot describes
    // the live configuration.
    EXPECT_EQ(scene.apps, m.preferences->apps);
    EXPECT_FALSE(scene.processingEnabled);
    EXPECT_EQ(scene.equalizers, advanced.equalizers);
    EXPECT_EQ(scene.multiOutput, advanced.multiOutput);
    EXPECT_EQ(scene.boostedOutputs, advanced.boostedOutputs);
}

TEST_F(SceneCatalogueTest, WithoutStoredAdvancedSettingsOrCatalogTheSnapshotHasNoDevicesAndNoEffects) {
    Preferences stored;
    stored.processingEnabled = true;
    AppModel& m = startOn(stored);
    // Cleared after the start, so anything start-up put into either record is gone too. The
    // default devices are still live; what is missing is a catalog entry to name them by.
    m.preferences.edit().deviceList.reset();
    m.preferences.edit().advanced.reset();
    const AudioScene scene = m.currentSceneSnapshot("x");
    EXPECT_FALSE(scene.outputDeviceID);
    EXPECT_FALSE(scene.inputDeviceID);
    EXPECT_TRUE(scene.equalizers.empty());
    EXPECT_EQ(scene.multiOutput, MultiOutputSettings{});
    EXPECT_FALSE(scene.boostedOutputs);
    // This flag is kept outside the advanced record, so it survives the reset above.
    EXPECT_TRUE(scene.processingEnabled);
}

TEST_F(SceneCatalogueTest, TheSnapshotNamesTheFirstCatalogEntryThatResolvesToEachDefault) {
    Preferences stored = catalogued();
    // An earlier entry for the microphone under another id, and a speakers entry that only offers input.
    DeviceBookmark alsoMicrophone = bookmark("BuiltInMicrophone", false, false);
    // Only the id changes. The entry still leads to the live microphone, so two entries now
    // compete for the default input.
    alsoMicrophone.id = "audio:older-microphone";
    DeviceBookmark speakersAsInput = bookmark("BuiltInSpeakers", false, false);
    speakersAsInput.id = "audio:speakers-in";
    auto& devices = stored.deviceList->devices;
    // The list becomes speakers-in, older-microphone, speakers, headset, microphone. For the
    // output, the first entry is passed over because it offers no output, and the third wins. For
    // the input, the second entry wins over the last one, which resolves to the same device.
    devices.insert(devices.begin(), {speakersAsInput, alsoMicrophone});
    AppModel& m = startOn(stored);
    const AudioScene scene = m.currentSceneSnapshot("x");
    EXPECT_EQ(scene.outputDeviceID, "audio:BuiltInSpeakers");
    EXPECT_EQ(scene.inputDeviceID, "audio:older-microphone");
}

TEST_F(SceneCatalogueTest, SavingAppendsReplacesInPlaceOrAppendsUnderTheGivenID) {
    AppModel& m = startOn(catalogued());
    // Without an id each save appends a scene under a new id, even if nothing in the configuration
    // has changed since the last one.
    m.saveScene("一", std::nullopt);
    m.saveScene("二", std::nullopt);
    ASSERT_EQ(sceneIDs().size(), 2u);
    EXPECT_NE(sceneIDs()[0], sceneIDs()[1]);
    const std::string first = sceneIDs()[0];
    EXPECT_EQ(interfaceChanges, 2) << "each save is an advanced-settings commit";

    // Changes the live configuration between the saves, so the check for 0.2 below shows that
    // saving over a scene takes a fresh snapshot and does not merely rename it.
    m.preferences.edit().apps[kMusic].volume = 0.2f;
    m.saveScene("  新的一\n", first);
    ASSERT_EQ(sceneIDs().size(), 2u);
    EXPECT_EQ(sceneIDs()[0], first) << "replaced in place, id kept";
    EXPECT_EQ(storedScene(0).name, "新的一");
    EXPECT_FLOAT_EQ(storedScene(0).apps.at(kMusic).volume, 0.2f);
    EXPECT_EQ(storedScene(1).name, "二");
    // The second scene was active until now. Saving over an older one makes that one active, and
    // the reference becomes equal to the scene just stored.
    EXPECT_EQ(m.activeSceneID.get(), first);
    EXPECT_EQ(m.activeSceneReference.get(), storedScene(0));

    // An id that no scene has is not an error: the scene is appended and takes that id instead of
    // a generated one.
    m.saveScene("三", std::string("GIVEN-ID"));
    ASSERT_EQ(sceneIDs().size(), 3u);
    EXPECT_EQ(sceneIDs()[2], "GIVEN-ID");
    EXPECT_EQ(m.activeSceneID.get(), "GIVEN-ID");

    // The write is delayed, so the clock goes just past the delay. One write then holds the
    // outcome of all four saves.
    advance(AppModel::saveDelay + 0.01);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->advanced->scenes, m.preferences->advanced->scenes);
}

TEST_F(SceneCatalogueTest, ANameIsTrimmedAndCutToFortyCharactersAndAnEmptyOneIsRefused) {
    AppModel& m = startOn(catalogued());
    // 45 characters of three UTF-8 bytes each, 135 bytes in all, which makes a limit in characters
    // distinguishable from one in bytes.
    std::string long_;
    for (int i = 0; i < 45; ++i)
        long_ += "场";
    m.saveScene(" \t" + long_ + "\n", std::nullopt);
    ASSERT_EQ(sceneIDs().size(), 1u);
    // 40 characters are 120 bytes. A cut at 40 bytes would leave 13 characters and a stray byte.
    // Trimming comes before cutting: otherwise the leading space and tab would use up two of the
    // forty places.
    EXPECT_EQ(storedScene(0).name, long_.substr(0, 40 * 3));
    // Lets the accepted save reach the disk and removes it, so a file found at the end could only
    // come from a refused name.
    advance(1);
    std::filesystem::remove(settingsFile());

    // The last entry is the ideographic space, so "blank" covers more than ASCII white space.
    for (const std::string& blank : {std::string(""), std::string(" \n\t "), std::string("\u3000")}) {
        const Preferences before = m.preferences;
        const auto activeBefore = m.activeSceneID.get();
        // Cleared before each of the two calls, so the message checked next must come from that
        // call and not from the one before.
        m.errorMessage = std::nullopt;
        m.saveScene(blank, std::nullopt);
        EXPECT_EQ(m.errorMessage.get(), "请为场景输入名称。") << "[" << blank << "]";
        EXPECT_EQ(m.preferences.get(), before);
        EXPECT_EQ(m.activeSceneID.get(), activeBefore);
        m.errorMessage = std::nullopt;
        // The id belongs to an existing scene, so the refusal is due to the name and not to a
        // missing scene.
        m.renameScene(sceneIDs()[0], blank);
        EXPECT_EQ(m.errorMessage.get(), "请为场景输入名称。") << "[" << blank << "]";
        EXPECT_EQ(m.preferences.get(), before);
    }
    advance(1);
    EXPECT_FALSE(onDisk()) << "a refused name saves nothing";
}

TEST_F(SceneCatalogueTest, SavingRegistersTheHotKeysOfTheNewList) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    // A shortcut kept for an id no scene has yet: it is registered once a scene takes that id.
    advanced.sceneShortcuts = std::map<std::string, Shortcut>{{"KEEP", shortcutFor(12)}};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    // Counted after the start, when the shortcut for "KEEP" is stored but has no scene and so is
    // not part of the count.
    const std::size_t before = desktop->hotKeys().size();
    m.saveScene("键", std::string("KEEP"));
    ASSERT_EQ(desktop->hotKeys().size(), before + 1);
    EXPECT_EQ(desktop->hotKeys().back().key, 12u);
    // Scene hot keys are numbered from firstSceneID by place in the scene list; this scene is the
    // first and gets the base number itself.
    EXPECT_EQ(desktop->hotKeys().back().identifier.id, HotkeyManager::firstSceneID);
}

TEST_F(SceneCatalogueTest, TheStateTextFollowsTheLiveConfiguration) {
    Preferences stored = catalogued();
    stored.apps[kMusic].volume = 0.5f;
    AppModel& m = startOn(stored);
    m.saveScene("当前", std::nullopt);
    m.saveScene("别的", std::nullopt);
    const AudioScene other = storedScene(1);
    // Saving "别的" made that scene active. Saving over the first one again makes it the active
    // scene and leaves the other stored but inactive, which the checks below need.
    m.saveScene("当前", sceneIDs()[0]);
    const AudioScene active = storedScene(0);

    EXPECT_EQ(m.sceneState(active), "当前配置");
    EXPECT_FALSE(m.activeSceneModified());
    EXPECT_EQ(m.sceneState(other), std::nullopt) << "only the active scene has a state text";

    struct Step {
        float volume;
        const char* state;
    };
    // The scene holds 0.5. A difference of 0.0005 in either direction still counts as equal, while
    // 0.0011 counts as adjusted. The text also returns to "当前配置" once the volume is back, so it is
    // worked out from the current values and not latched. The last step restores 0.5 for the
    // checks that follow.
    for (const Step& step : {Step{0.5005f, "当前配置"}, Step{0.5011f, "已调整"}, Step{0.2f, "已调整"},
                             Step{0.4995f, "当前配置"}, Step{0.5f, "当前配置"}}) {
        m.preferences.edit().apps[kMusic].volume = step.volume;
        EXPECT_EQ(m.sceneState(active), step.state) << step.volume;
        EXPECT_EQ(m.activeSceneModified(), std::string(step.state) == "已调整") << step.volume;
    }

    // A device change counts too: the live default read anew at each call.
    m.systemMuted = true;
    EXPECT_EQ(m.sceneState(active), "已调整");
    m.systemMuted = false;

    // No volume or device differs from the scene here; the solo alone changes the text, and
    // clearing it brings the old text back.
    m.soloAppID = std::string(kMusic);
    EXPECT_EQ(m.sceneState(active), "已调整") << "a solo always counts as a change";
    m.soloAppID = std::nullopt;
    EXPECT_EQ(m.sceneState(active), "当前配置");

    // The pending text goes to the scene being applied, whether or not it is the active one.
    // Meanwhile the active scene keeps its own text.
    m.applyingSceneID = other.id;
    EXPECT_EQ(m.sceneState(other), "切换中");
    EXPECT_EQ(m.sceneState(active), "当前配置");
    m.applyingSceneID = active.id;
    EXPECT_EQ(m.sceneState(active), "切换中") << "the pending text wins over the active one";
}

TEST_F(SceneCatalogueTest, WithoutAnActiveSceneNothingIsModified) {
    AppModel& m = startOn(catalogued());
    // With an active scene a solo would count as a change, so the false below is due to there
    // being no active scene.
    m.soloAppID = std::string(kMusic);
    EXPECT_FALSE(m.activeSceneModified());
}

TEST_F(SceneCatalogueTest, RenamingStoresAndSavesAndFollowsTheActiveAndThePendingCopy) {
    AppModel& m = startOn(catalogued());
    m.saveScene("甲", std::nullopt);
    m.saveScene("乙", std::nullopt);
    const std::string a = sceneIDs()[0], b = sceneIDs()[1];
    ASSERT_EQ(m.activeSceneID.get(), b);
    const int commits = interfaceChanges;
    // Writes out the two saves and removes the file, so the one read at the end must come from the
    // renames.
    advance(1);
    std::filesystem::remove(settingsFile());

    // This is the active scene, whose reference is a separate copy. The rename has to reach both
    // the list entry and the reference, and the state text stays "当前配置".
    m.renameScene(b, "  乙二 ");
    EXPECT_EQ(storedScene(1).name, "乙二");
    EXPECT_EQ(m.activeSceneReference.get()->name, "乙二");
    EXPECT_EQ(m.sceneState(storedScene(1)), "当前配置");
    EXPECT_EQ(interfaceChanges, commits) << "a rename is a plain store";

    const AudioScene referenceBefore = *m.activeSceneReference.get();
    // The pending scene is a third copy, held apart from the list. Without the rename reaching it,
    // the old name would still be carried by the scene waiting to be applied.
    m.sceneToApply = PendingScene{storedScene(0), 1e12};
    m.renameScene(a, "甲二");
    EXPECT_EQ(storedScene(0).name, "甲二");
    EXPECT_EQ(m.sceneToApply->scene.name, "甲二") << "the pending copy is renamed";
    EXPECT_EQ(m.activeSceneReference.get(), referenceBefore) << "another scene's rename leaves it alone";
    // Dropped before the clock moves, so the pending scene set by hand plays no part in the wait
    // for the save.
    m.sceneToApply.reset();

    advance(AppModel::saveDelay + 0.01);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->advanced->scenes.at(0).name, "甲二");
    EXPECT_EQ(onDisk()->advanced->scenes.at(1).name, "乙二");
}

TEST_F(SceneCatalogueTest, RenamingDuplicatingOrMovingNothingStoresAndSavesNothing) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    advanced.scenes = {namedScene("A", "甲"), namedScene("B", "乙")};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    const Preferences before = m.preferences;

    // An unknown id is passed over in silence: the check at the end finds no error message, unlike
    // the case of a blank name.
    m.renameScene("missing", "名字");
    m.renameScene("A", " 甲 "); // the same name once trimmed
    EXPECT_EQ(m.duplicateScene("missing"), std::nullopt);
    m.moveScene("missing", 1);
    // The target is limited to the list. A goes from 0 to -1, held at 0; B goes from 1 to 6, held
    // at 1. Both end where they were, so nothing is stored.
    m.moveScene("A", -1); // already first
    m.moveScene("B", 5);  // already last
    EXPECT_EQ(m.preferences.get(), before);
    advance(1);
    EXPECT_FALSE(onDisk());
    EXPECT_FALSE(m.errorMessage.get());
}

TEST_F(SceneCatalogueTest, DuplicatingAndMovingStoreAndSave) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    advanced.scenes = {namedScene("A", "甲"), namedScene("B", "乙")};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    const int commits = interfaceChanges;

    std::optional<AudioScene> copy = m.duplicateScene("A");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "甲 副本");
    EXPECT_NE(copy->id, "A");
    // The copy goes directly behind its original and not to the end of the list.
    EXPECT_EQ(sceneIDs(), (std::vector<std::string>{"A", copy->id, "B"}));
    EXPECT_EQ(storedScene(1), *copy);

    // B is at index 2, so the target of -3 is held at 0. The two scenes it passes keep their
    // order.
    m.moveScene("B", -5);
    EXPECT_EQ(sceneIDs(), (std::vector<std::string>{"B", "A", copy->id}));
    EXPECT_EQ(interfaceChanges, commits) << "reordering and duplicating are plain stores";

    advance(AppModel::saveDelay + 0.01);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->advanced->scenes, m.preferences->advanced->scenes);
}

TEST_F(SceneCatalogueTest, WithoutStoredAdvancedSettingsTheEditsStartFromDefaults) {
    AppModel& m = startOn(catalogued());
    // Removed after the start, so the rename meets settings that have no advanced record at all.
    m.preferences.edit().advanced.reset();
    m.renameScene("A", "甲");
    EXPECT_FALSE(m.preferences->advanced) << "nothing to rename, nothing stored";
    m.saveScene("甲", std::nullopt);
    ASSERT_TRUE(m.preferences->advanced);
    EXPECT_EQ(m.preferences->advanced->scenes.size(), 1u);
    m.preferences.edit().advanced.reset();
    m.deleteScene("A");
    ASSERT_TRUE(m.preferences->advanced) << "a delete commits even when no scene had the id";
    EXPECT_EQ(*m.preferences->advanced, AdvancedPreferences{});
}

TEST_F(SceneCatalogueTest, DeletingStopsItsPendingApplicationDropsItsShortcutAndItsActiveState) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    // Two scenes share the id "A", so the delete has to remove every match and not stop at the
    // first.
    advanced.scenes = {namedScene("A", "甲"), namedScene("B", "乙"), namedScene("A", "甲 again")};
    advanced.sceneShortcuts = std::map<std::string, Shortcut>{{"A", shortcutFor(18)}, {"B", shortcutFor(19)}};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    // The repeated id "A" does not add a fourth hot key.
    ASSERT_EQ(desktop->hotKeys().size(), 3u) << "the panel's and both scenes'";

    // A scene pending with a selection waiting in each direction.
    m.sceneToApply = PendingScene{namedScene("A", "甲"), 1e12};
    m.applyingSceneID = std::string("A");
    // Sets one waiting selection for each direction. The headset serves both, and each label is
    // keyed by direction and device id, as in "false:" or "true:" followed by the id. The delete
    // has to clear both directions and both labels.
    for (bool input : {false, true}) {
        PendingSelection selection;
        selection.token = input ? "in" : "out";
        selection.bookmark = m.preferences->deviceList->devices.at(1);
        m.pending[input] = selection;
        m.connectionLabels.edit()[std::string(input ? "true" : "false") + ":" + selection.bookmark.id] =
            "连接中";
    }
    m.activeSceneID = std::string("A");
    m.activeSceneReference = namedScene("A", "甲");
    const int commits = interfaceChanges;

    m.deleteScene("A");
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(sceneIDs(), std::vector<std::string>{"B"}) << "every scene with the id goes";
    EXPECT_EQ(m.preferences->advanced->sceneShortcuts,
              (std::map<std::string, Shortcut>{{"B", shortcutFor(19)}}));
    // What remains is the panel's hot key and that of scene B, so the delete also renews the
    // registrations and does not only edit the stored map.
    ASSERT_EQ(desktop->hotKeys().size(), 2u);
    EXPECT_EQ(desktop->hotKeys().back().key, 19u);
    EXPECT_FALSE(m.activeSceneID.get());
    EXPECT_FALSE(m.activeSceneReference.get());
    EXPECT_EQ(interfaceChanges, commits + 1);

    // Deleting another scene leaves a pending one and the active one alone.
    m.sceneToApply = PendingScene{storedScene(0), 1e12};
    m.applyingSceneID = std::string("B");
    m.activeSceneID = std::string("B");
    // No scene has this id. The delete still commits, which raises the count, but the pending and
    // active states are dropped only when their own id is deleted.
    m.deleteScene("C");
    EXPECT_TRUE(m.sceneToApply);
    EXPECT_EQ(m.applyingSceneID.get(), "B");
    EXPECT_EQ(m.activeSceneID.get(), "B");
    EXPECT_EQ(interfaceChanges, commits + 2);

    advance(AppModel::saveDelay + 0.01);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->advanced->scenes.size(), 1u);
}

} // namespace
