// The settings store on a temporary data folder: location, first launch, the backup one save behind, the
// remember switches, load clamps, recovery from the backup, archives, and failures.
#include "settings/file_size_limit.h"
#include "settings/preferences_json.h"
#include "settings/preferences_store.h"
#include "settings/settings_samples.h"
#include "settings/store_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;
using settings::Json;

namespace {

class Store : public StoreFolder {
  protected:
    fs::path folder() const { return dataHome / "Olvent"; }
    fs::path settingsFile() const { return folder() / "settings.json"; }
    fs::path backupFile() const { return folder() / "settings.backup.json"; }

    static Preferences withApp(const std::string& id, float volume) {
        Preferences p;
        p.apps[id] = AppLevel{std::nullopt, volume, false, std::nullopt, std::nullopt};
        return p;
    }

    static std::string encode(const Preferences& p) { return settings::encodeDocument(p); }

    // Every name in the folder with the bytes of each plain file.
    std::map<std::string, std::string> folderContents() const {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(folder()))
            contents[entry.path().filename().string()] =
                fs::is_symlink(entry.symlink_status()) ? "link" : readBytes(entry.path());
        return contents;
    }
};

const std::regex archiveName(
    R"(settings(\.backup)?\.corrupt-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\.json)");

TEST_F(Store, DefaultLocationIsTheOlventFolderOfTheDataFolder) {
    PreferencesStore store;
    EXPECT_EQ(store.url(), dataHome / "Olvent" / "settings.json");
    EXPECT_EQ(store.backupURL(), dataHome / "Olvent" / "settings.backup.json");
    EXPECT_FALSE(fs::exists(dataHome)); // construction touches nothing
}

TEST_F(Store, NestedDataDirectoryPlacesTheFileInTheInnerFolder) {
    setInfo(R"({"TarnwickDataDirectory": "Tarnwick/Olvent Beta"})");
    PreferencesStore store;
    EXPECT_EQ(store.url(), dataHome / "Tarnwick" / "Olvent Beta" / "settings.json");
    store.save(Preferences{});
    EXPECT_TRUE(fs::exists(dataHome / "Tarnwick" / "Olvent Beta" / "settings.json"));
}

// The property comes from outside the program; it may only name folders inside the data folder.
TEST_F(Store, UnsafeOrNonTextDataDirectoriesFallBackToOlvent) {
    for (const char* value :
         {R"("/etc")", R"("../Elsewhere")", R"("a/../../b")", R"("a//b")", R"("./a")", R"("a/")", R"("")",
          R"(".")", R"("..")", R"("a/./b")", R"(7)", R"(true)", R"(["Olvent2"])", R"(null)"}) {
        setInfo(std::string(R"({"TarnwickDataDirectory": )") + value + "}");
        EXPECT_EQ(PreferencesStore().url(), dataHome / "Olvent" / "settings.json") << value;
    }
    setInfo("{}");
    EXPECT_EQ(PreferencesStore().url(), dataHome / "Olvent" / "settings.json");
    EXPECT_EQ(PreferencesStore::dataDirectoryName(std::string("a\0b", 3)), fs::path("Olvent"));
    EXPECT_EQ(PreferencesStore::dataDirectoryName(std::string("Ol.vent/..x")), fs::path("Ol.vent/..x"));
}

TEST_F(Store, FirstLaunchReturnsFreshSettingsAndWritesNothingUntilTheFirstSave) {
    PreferencesStore store;
    EXPECT_EQ(store.load(), Preferences{});
    EXPECT_FALSE(store.lastRecoveryMessage());
    EXPECT_FALSE(fs::exists(dataHome));

    Preferences first = withApp("com.apple.Music", 0.5f);
    store.save(first);
    EXPECT_EQ(readBytes(settingsFile()), encode(first));
    EXPECT_EQ(readBytes(backupFile()), encode(first));
    EXPECT_EQ(entries(folder()), (std::vector<std::string>{"settings.backup.json", "settings.json"}));
}

TEST_F(Store, TheBackupIsOneSaveBehindWithTheLoadClampsApplied) {
    PreferencesStore store;
    Preferences a = withApp("com.apple.Music", 1.5f); // stored as held, clamped when read back
    Preferences b = withApp("com.apple.Music", 0.25f);
    Preferences c = withApp("org.videolan.vlc", 0.75f);
    store.save(a);
    EXPECT_EQ(readBytes(settingsFile()), encode(a));
    store.save(b);
    EXPECT_EQ(readBytes(backupFile()), encode(withApp("com.apple.Music", 1.0f)));
    EXPECT_EQ(readBytes(settingsFile()), encode(b));
    store.save(c);
    EXPECT_EQ(readBytes(backupFile()), encode(b));
    EXPECT_EQ(readBytes(settingsFile()), encode(c));
    EXPECT_EQ(store.load(), c);
}

// Out-of-range scene and multi-output levels that a store wrote itself are read back clamped, as a fresh
// store reads them, and the backup made from them holds them clamped.
TEST_F(Store, SceneAndMultiOutputLevelsAStoreWroteAreReadBackClamped) {
    auto document = [](float high, float low) {
        Preferences p;
        AdvancedPreferences& a = p.advanced.emplace();
        a.multiOutput.levels = {{"audio:A", high}, {"audio:B", low}, {"audio:C", 0.5f}};
        AudioScene scene;
        scene.id = "S";
        scene.apps["com.apple.Music"].volume = high;
        scene.apps["org.videolan.vlc"].volume = low;
        scene.multiOutput.levels = {{"audio:A", low}, {"audio:B", high}};
        a.scenes = {scene};
        return p;
    };
    const Preferences held = document(1.7f, -0.5f), clamped = document(1.0f, 0.0f);
    PreferencesStore store;
    store.save(held);
    EXPECT_EQ(readBytes(settingsFile()), encode(held)) << "stored as held";
    EXPECT_EQ(store.load(), clamped);
    EXPECT_EQ(PreferencesStore().load(), clamped);
    store.save(Preferences{});
    EXPECT_EQ(readBytes(backupFile()), encode(clamped));
}

TEST_F(Store, RememberSwitchesApplyToBothFiles) {
    PreferencesStore store;
    Preferences old = withApp("com.apple.Music", 0.5f);
    old.deviceVolumes["Speaker"] = 0.4f;
    store.save(old);

    Preferences current = old;
    current.apps["org.videolan.vlc"] = AppLevel{};
    current.rememberApps = false;
    store.save(current);
    for (const auto& file : {settingsFile(), backupFile()}) {
        Preferences onDisk = PreferencesStore::decode(readBytes(file));
        EXPECT_TRUE(onDisk.apps.empty()) << file;
        EXPECT_FALSE(onDisk.rememberApps) << file;
        EXPECT_EQ(onDisk.deviceVolumes.at("Speaker"), 0.4f) << file;
        EXPECT_NE(readBytes(file).find("\"apps\": {}"), std::string::npos);
    }

    current.rememberDevices = false;
    store.save(current);
    for (const auto& file : {settingsFile(), backupFile()}) {
        Preferences onDisk = PreferencesStore::decode(readBytes(file));
        EXPECT_TRUE(onDisk.deviceVolumes.empty()) << file;
        EXPECT_FALSE(onDisk.rememberDevices) << file;
    }
}

TEST_F(Store, DiskCopyDropsOnlyWhatThePolicyTurnsOff) {
    Preferences settingsWithData = samples::fullDocument();
    Preferences policy;
    EXPECT_EQ(PreferencesStore::diskCopy(settingsWithData, policy), settingsWithData);
    policy.rememberApps = false;
    Preferences copy = PreferencesStore::diskCopy(settingsWithData, policy);
    EXPECT_TRUE(copy.apps.empty());
    EXPECT_FALSE(copy.rememberApps);
    EXPECT_EQ(copy.deviceVolumes, settingsWithData.deviceVolumes);
    EXPECT_EQ(copy.advanced, settingsWithData.advanced);
    // A switch that is on keeps the settings' own value, even when that one is off.
    Preferences off = settingsWithData;
    off.rememberDevices = false;
    EXPECT_FALSE(PreferencesStore::diskCopy(off, Preferences{}).rememberDevices);
    EXPECT_EQ(PreferencesStore::diskCopy(off, Preferences{}).deviceVolumes, settingsWithData.deviceVolumes);
}

TEST_F(Store, LoadClampsEveryLevelAndNoOtherVolume) {
    Preferences p = withApp("com.apple.Music", 1.5f);
    p.apps["quiet"] = AppLevel{std::nullopt, -3.0f, false, std::nullopt, std::nullopt};
    p.deviceVolumes["Speaker"] = -0.2f;
    p.deviceVolumes["Headphones"] = 7.0f;
    AdvancedPreferences advanced;
    AudioScene scene;
    scene.id = "S";
    scene.apps["com.apple.Music"] = AppLevel{std::nullopt, 1.5f, false, std::nullopt, std::nullopt};
    scene.multiOutput.levels["x"] = 2.0f;
    advanced.scenes.push_back(scene);
    advanced.multiOutput.levels["y"] = -0.5f;
    advanced.callDucking = CallDucking{true, {}, {}, 1.25f};
    p.advanced = advanced;
    writeBytes(settingsFile(), encode(p));

    Preferences loaded = PreferencesStore().load();
    EXPECT_EQ(loaded.apps.at("com.apple.Music").volume, 1.0f);
    EXPECT_EQ(loaded.apps.at("quiet").volume, 0.0f);
    EXPECT_EQ(loaded.deviceVolumes.at("Speaker"), 0.0f);
    EXPECT_EQ(loaded.deviceVolumes.at("Headphones"), 1.0f);
    EXPECT_EQ(loaded.advanced->scenes[0].apps.at("com.apple.Music").volume, 1.0f);
    EXPECT_EQ(loaded.advanced->scenes[0].multiOutput.levels.at("x"), 1.0f);
    EXPECT_EQ(loaded.advanced->multiOutput.levels.at("y"), 0.0f);
    EXPECT_EQ(loaded.advanced->callDucking->remainingVolume, 1.25f);
}

TEST_F(Store, DamagedFileIsArchivedAndRestoredFromTheBackup) {
    std::string backup = encode(withApp("com.apple.Music", 0.5f));
    backup.insert(backup.find('{') + 1, "\n  \"laterMember\": [1, 2],"); // kept byte for byte by the restore
    writeBytes(backupFile(), backup);
    writeBytes(settingsFile(), "{\"version\": 1, \"shortcuts\": ");

    PreferencesStore store;
    EXPECT_EQ(store.load(), withApp("com.apple.Music", 0.5f));
    EXPECT_EQ(readBytes(settingsFile()), backup);
    auto archives = entriesWith(folder(), "corrupt-");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_TRUE(std::regex_match(archives[0], archiveName)) << archives[0];
    EXPECT_EQ(readBytes(folder() / archives[0]), "{\"version\": 1, \"shortcuts\": ");
    EXPECT_EQ(store.lastRecoveryMessage(),
              "设置文件损坏，已从自动备份恢复。原文件保存在「" + archives[0] + "」。");

    // A later load of the repaired file needs no recovery and clears the message.
    EXPECT_EQ(store.load(), withApp("com.apple.Music", 0.5f));
    EXPECT_FALSE(store.lastRecoveryMessage());
}

TEST_F(Store, DamagedFileWithoutBackupGivesRecoveryErrorEndingWithTheReadFailure) {
    writeBytes(settingsFile(), "not json");
    PreferencesStore store;
    try {
        store.load();
        FAIL();
    } catch (const RecoveryError& error) {
        auto archives = entriesWith(folder(), "corrupt-");
        ASSERT_EQ(archives.size(), 1u);
        EXPECT_EQ(error.message,
                  "设置文件损坏，原文件已保存在「" + archives[0] +
                      "」。自动备份恢复失败：未能读取文件“settings.backup.json”，因为它不存在");
        EXPECT_STREQ(error.what(), error.message.c_str());
    }
    EXPECT_EQ(readBytes(settingsFile()), "not json"); // the damaged file stays in place
    EXPECT_FALSE(store.lastRecoveryMessage());
}

TEST_F(Store, DamagedFileWithDamagedBackupNamesTheBackupsDecodingFailure) {
    writeBytes(settingsFile(), "not json");
    Json backup = Json::parse(encode(Preferences{}));
    backup.erase("shortcuts");
    writeBytes(backupFile(), backup.dump());
    try {
        PreferencesStore().load();
        FAIL();
    } catch (const RecoveryError& error) {
        EXPECT_NE(error.message.find("自动备份恢复失败：设置文件无效：shortcuts 缺失"), std::string::npos)
            << error.message;
    }
}

TEST_F(Store, TheSameDamagedBytesLeaveOneArchiveWhileItExists) {
    writeBytes(settingsFile(), "{ damaged");
    PreferencesStore store;
    EXPECT_THROW(store.load(), RecoveryError);
    EXPECT_THROW(store.load(), RecoveryError);
    ASSERT_EQ(entriesWith(folder(), "corrupt-").size(), 1u);
    const std::string firstArchive = entriesWith(folder(), "corrupt-")[0];

    // The user deletes the archive; the next save meets the damaged bytes again and archives them anew.
    fs::remove(folder() / firstArchive);
    store.save(Preferences{});
    auto archives = entriesWith(folder(), "corrupt-");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_NE(archives[0], firstArchive);
    EXPECT_EQ(readBytes(folder() / archives[0]), "{ damaged");
    EXPECT_EQ(readBytes(settingsFile()), encode(Preferences{}));
}

TEST_F(Store, AfterARecoveryErrorTheNextSaveArchivesNothingNewAndReplacesTheDamagedFile) {
    writeBytes(settingsFile(), "{ damaged");
    PreferencesStore store;
    EXPECT_THROW(store.load(), RecoveryError);
    Preferences p = withApp("com.apple.Music", 0.3f);
    store.save(p);
    store.save(p);
    EXPECT_EQ(entriesWith(folder(), "corrupt-").size(), 1u);
    EXPECT_EQ(readBytes(settingsFile()), encode(p));
    EXPECT_EQ(readBytes(backupFile()), encode(p)); // no readable copy existed: the backup gets the saved one
}

TEST_F(Store, ADamagedSettingsFileNeverBecomesTheBackup) {
    Preferences good = withApp("com.apple.Music", 0.6f);
    writeBytes(backupFile(), encode(good));
    writeBytes(settingsFile(), "{ damaged");
    PreferencesStore store;
    store.save(withApp("x", 0.1f));
    EXPECT_EQ(readBytes(backupFile()), encode(good)); // carried forward
    EXPECT_EQ(readBytes(settingsFile()), encode(withApp("x", 0.1f)));
    EXPECT_EQ(entriesWith(folder(), "settings.corrupt-").size(), 1u);
}

// Fault fixed: "rememberApps" given twice was read as its last value (false), and the first save dropped
// the remembered levels from both files. Such a file is damaged: archived and restored, nothing lost.
TEST_F(Store, AMemberNamedTwiceMakesTheFileDamagedAndTheBackupIsRestored) {
    const Preferences good = withApp("com.apple.Music", 0.4f);
    writeBytes(backupFile(), encode(good));
    std::string twice = encode(good);
    twice.insert(twice.find('{') + 1, "\n  \"rememberApps\": false,");
    writeBytes(settingsFile(), twice);
    PreferencesStore store;
    EXPECT_EQ(store.load(), good);
    ASSERT_TRUE(store.lastRecoveryMessage());
    EXPECT_EQ(readBytes(settingsFile()), encode(good));
    const auto archives = entriesWith(folder(), "settings.corrupt-");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(readBytes(folder() / archives[0]), twice);
}

// Fault fixed: every launch on a settings file that cannot be replaced added one more archive of the same
// bytes. A store that finds those bytes archived already (by an earlier run) names that archive.
TEST_F(Store, DamagedBytesArchivedByAnEarlierRunAreNotArchivedAgain) {
    writeBytes(settingsFile(), "{ damaged");
    std::string firstMessage;
    for (int launch = 0; launch < 3; ++launch) {
        PreferencesStore store;
        try {
            store.load();
            ADD_FAILURE() << "recovered without a backup";
        } catch (const RecoveryError& error) {
            if (launch == 0) firstMessage = error.message;
            EXPECT_EQ(error.message, firstMessage);
        }
    }
    EXPECT_EQ(entriesWith(folder(), "corrupt-").size(), 1u);
    // Other bytes, or an archive of the backup, are archives of their own; a link is not an archive.
    const std::string archive = entriesWith(folder(), "corrupt-")[0];
    fs::rename(folder() / archive, root / "moved.json");
    fs::create_symlink(root / "moved.json", folder() / archive);
    PreferencesStore store;
    EXPECT_THROW(store.load(), RecoveryError);
    EXPECT_EQ(entriesWith(folder(), "settings.corrupt-").size(), 2u);
    EXPECT_NE(store.preservedFiles().at(settingsFile()).archive.filename(), archive);
    writeBytes(backupFile(), "{ damaged");
    PreferencesStore().save(Preferences{});
    EXPECT_EQ(entriesWith(folder(), "settings.backup.corrupt-").size(), 1u);
}

// Fault fixed: archives were made 0644 whatever the damaged file's mode, so private settings became
// readable by everyone.
TEST_F(Store, AnArchiveHasThePermissionsOfTheFileItKeeps) {
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640)}) {
        fs::remove_all(folder());
        writeBytes(settingsFile(), "{ damaged");
        fs::permissions(settingsFile(), mode);
        writeBytes(backupFile(), "[]");
        fs::permissions(backupFile(), mode);
        PreferencesStore store;
        EXPECT_THROW(store.load(), RecoveryError);
        store.save(Preferences{});
        const auto archives = entriesWith(folder(), "corrupt-");
        ASSERT_EQ(archives.size(), 2u);
        for (const auto& name : archives)
            EXPECT_EQ(fs::status(folder() / name).permissions(), mode) << name;
    }
}

// Fault fixed: run by root on a folder another user controls, a restore from the backup wrote through
// that user's settings.json link into the file it named. Such a link is an unreadable settings file.
TEST_F(Store, ALinkOfAnotherUserInPlaceOfTheSettingsIsUnreadableAndNothingIsWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another user";
    const fs::path victim = root / "victim";
    writeBytes(victim, "root:x:0:0::/root:/bin/sh\n");
    writeBytes(backupFile(), encode(withApp("a", 0.5f)));
    for (const fs::path& linked : {settingsFile(), backupFile()}) {
        SCOPED_TRACE(linked.filename().string());
        const std::string kept = fs::exists(linked) ? readBytes(linked) : std::string();
        fs::remove(linked);
        fs::create_symlink(victim, linked);
        ASSERT_EQ(::lchown(linked.c_str(), 65534, 65534), 0);
        if (linked == backupFile()) writeBytes(settingsFile(), "{ damaged");
        PreferencesStore store;
        try {
            store.load();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("属于其他用户"), std::string::npos) << error.what();
        }
        // Refused before anything is written: no backup, no archive of what the link leads to.
        const auto before = folderContents();
        try {
            store.save(Preferences{});
            ADD_FAILURE() << "saved";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), platform::foreignLink);
        }
        EXPECT_EQ(folderContents(), before);
        EXPECT_EQ(readBytes(victim), "root:x:0:0::/root:/bin/sh\n");
        EXPECT_TRUE(fs::is_symlink(linked));
        fs::remove(linked);
        if (!kept.empty()) writeBytes(linked, kept);
    }
    EXPECT_TRUE(entriesWith(folder(), ".tmp-").empty());
}

// Fault fixed: when the damaged file could not be archived (a read-only folder, a full disk) the load
// gave up before it read the backup, and the session ran on defaults. The backup serves the session; the
// damaged file stays where it is.
TEST_F(Store, ADamagedFileThatCannotBeArchivedStillLetsTheBackupServe) {
    const Preferences good = samples::fullDocument();
    writeBytes(backupFile(), encode(good));
    const std::string damaged = "{ damaged" + std::string(300, ' ');
    writeBytes(settingsFile(), damaged);
    PreferencesStore store;
    Preferences loaded;
    {
        FileSizeLimit full(64); // no archive of the damaged bytes fits
        loaded = store.load();
    }
    EXPECT_EQ(loaded, PreferencesStore::decode(encode(good)));
    ASSERT_TRUE(store.lastRecoveryMessage());
    EXPECT_TRUE(std::regex_match(
        *store.lastRecoveryMessage(),
        std::regex("设置文件损坏，本次使用自动备份中的设置。损坏的文件未能另存：未能存储文件“"
                   "settings\\.corrupt-[0-9A-F-]{36}\\.json”.+。")))
        << *store.lastRecoveryMessage();
    EXPECT_EQ(readBytes(settingsFile()), damaged);
    EXPECT_TRUE(entriesWith(folder(), "corrupt-").empty());
    EXPECT_TRUE(entriesWith(folder(), ".tmp-").empty());

    // Without a backup the failure to archive is what the load reports.
    fs::remove(backupFile());
    FileSizeLimit full(64);
    EXPECT_THROW(store.load(), platform::FileError);
}

TEST_F(Store, MissingFileIsRestoredFromTheBackup) {
    const std::string backup = encode(withApp("com.apple.Music", 0.5f));
    writeBytes(backupFile(), backup);
    PreferencesStore store;
    EXPECT_EQ(store.load(), withApp("com.apple.Music", 0.5f));
    EXPECT_EQ(store.lastRecoveryMessage(), "设置文件缺失，已从自动备份恢复。");
    EXPECT_EQ(readBytes(settingsFile()), backup);
    EXPECT_TRUE(entriesWith(folder(), "corrupt-").empty());
}

TEST_F(Store, MissingFileWithAnInvalidBackupThrowsTheDecodingErrorAndTheNextSaveArchivesTheBackup) {
    writeBytes(backupFile(), "[]");
    PreferencesStore store;
    EXPECT_THROW(store.load(), settings::DecodeError);
    EXPECT_EQ(readBytes(backupFile()), "[]");
    EXPECT_TRUE(entriesWith(folder(), "corrupt-").empty());

    Preferences p = withApp("a", 0.5f);
    store.save(p);
    auto archives = entriesWith(folder(), "settings.backup.corrupt-");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_TRUE(std::regex_match(archives[0], archiveName));
    EXPECT_EQ(readBytes(folder() / archives[0]), "[]");
    EXPECT_EQ(readBytes(backupFile()), encode(p));
}

TEST_F(Store, PreserveWritesOneArchivePerDistinctContent) {
    PreferencesStore store;
    fs::create_directories(folder());
    fs::path first = store.preserve("bad 1", settingsFile());
    EXPECT_EQ(store.preserve("bad 1", settingsFile()), first);
    fs::path second = store.preserve("bad 2", settingsFile());
    EXPECT_NE(second, first);
    EXPECT_EQ(store.preservedFiles().at(settingsFile()).archive, second);
    EXPECT_EQ(store.preservedFiles().at(settingsFile()).data, "bad 2");
    fs::path backupArchive = store.preserve("bad 1", backupFile());
    EXPECT_TRUE(std::regex_match(backupArchive.filename().string(), archiveName));
    EXPECT_EQ(backupArchive.filename().string().rfind("settings.backup.corrupt-", 0), 0u);
    EXPECT_EQ(store.preservedFiles().size(), 2u);
}

TEST_F(Store, ASettingsFileThatCannotBeReadStopsLoadAndSaveWithoutArchiving) {
    fs::create_directories(settingsFile()); // a folder where the file should be
    writeBytes(backupFile(), encode(withApp("a", 0.5f)));
    PreferencesStore store;
    EXPECT_THROW(store.load(), platform::FileError);
    EXPECT_THROW(store.save(Preferences{}), platform::FileError);
    EXPECT_EQ(readBytes(backupFile()), encode(withApp("a", 0.5f)));
    EXPECT_TRUE(entriesWith(folder(), "corrupt-").empty());
}

// Fault fixed: a FIFO in place of the settings file blocked load() for ever. It is an unreadable file.
TEST_F(Store, ASettingsFileThatIsNotARegularFileIsUnreadable) {
    fs::create_directories(folder());
    ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0600), 0);
    writeBytes(backupFile(), encode(withApp("a", 0.5f)));
    PreferencesStore store;
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{[&] { store.load(); }, [&] { store.save(Preferences{}); }}) {
        try {
            call();
            ADD_FAILURE() << "the FIFO was used";
        } catch (const platform::FileError& error) {
            EXPECT_STREQ(error.what(), "未能读取文件“settings.json”，因为它不是普通文件");
        }
    }
    EXPECT_TRUE(fs::is_fifo(settingsFile()));
    EXPECT_EQ(readBytes(backupFile()), encode(withApp("a", 0.5f)));
    EXPECT_TRUE(entriesWith(folder(), "corrupt-").empty());
}

// Settings kept private by the user stay private, and a settings file linked from elsewhere (a folder of
// dotfiles) stays a link: the saves land in the linked file.
TEST_F(Store, SavesKeepTheFilesPermissionsAndWriteThroughALink) {
    const fs::path dotfiles = root / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(folder());
    writeBytes(dotfiles / "brevaly.json", encode(withApp("a", 0.5f)));
    fs::permissions(dotfiles / "brevaly.json", fs::perms(0600));
    fs::create_symlink(dotfiles / "brevaly.json", settingsFile());
    PreferencesStore store;
    store.save(withApp("b", 0.25f));
    fs::permissions(backupFile(), fs::perms(0600));
    store.save(withApp("c", 0.75f));
    EXPECT_TRUE(fs::is_symlink(settingsFile()));
    EXPECT_EQ(readBytes(dotfiles / "brevaly.json"), encode(withApp("c", 0.75f)));
    EXPECT_EQ(readBytes(backupFile()), encode(withApp("b", 0.25f)));
    EXPECT_EQ(fs::status(dotfiles / "brevaly.json").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(backupFile()).permissions(), fs::perms(0600));
    EXPECT_EQ(store.load(), withApp("c", 0.75f));
}

// Fault fixed: without a home folder the constructor threw and took the launch down with it.
TEST_F(Store, WithoutAHomeFolderConstructionSucceedsAndLoadAndSaveReportTheFailure) {
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative/home", 1); // set, but no usable home folder
    const fs::path workingFolder = fs::current_path();
    fs::current_path(root);
    std::optional<PreferencesStore> store;
    EXPECT_NO_THROW(store.emplace());
    EXPECT_EQ(store->url(), fs::path("Olvent") / "settings.json");
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { store->load(); }, [&] { store->save(withApp("a", 0.5f)); }}) {
        try {
            call();
            ADD_FAILURE() << "no failure reported";
        } catch (const platform::FileError& error) {
            EXPECT_STREQ(error.what(), "找不到用户的主文件夹");
        }
    }
    EXPECT_FALSE(store->lastRecoveryMessage());
    EXPECT_FALSE(fs::exists(root / "Olvent")) << "a file was written relative to the working folder";
    EXPECT_FALSE(fs::exists(root / "relative"));
    fs::current_path(workingFolder);
    if (home)
        ::setenv("HOME", home->c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(Store, AValueThatCannotBeEncodedFailsTheSaveBeforeTouchingTheDisk) {
    Preferences p;
    p.deviceVolumes["Speaker"] = std::nanf("");
    EXPECT_THROW(PreferencesStore().save(p), settings::EncodeError);
    EXPECT_FALSE(fs::exists(dataHome));
}

// Fault fixed: the backup decodes but cannot be copied over the damaged file. Giving up would run on
// fresh settings, whose saves replace the backup two saves later; the readable backup is used instead.
TEST_F(Store, ADecodedBackupThatCannotBeCopiedOverIsStillUsed) {
    Preferences good = samples::fullDocument();
    writeBytes(backupFile(), encode(good));
    writeBytes(settingsFile(), "{ damaged");
    PreferencesStore store;
    Preferences loaded;
    {
        FileSizeLimit full(64); // the small archive fits, the copy of the backup does not
        loaded = store.load();
    }
    EXPECT_EQ(loaded, PreferencesStore::decode(encode(good)));
    auto archives = entriesWith(folder(), "corrupt-");
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(store.lastRecoveryMessage(),
              "设置文件损坏，已从自动备份恢复。原文件保存在「" + archives[0] + "」。");
    EXPECT_EQ(readBytes(settingsFile()), "{ damaged");

    store.save(loaded);
    EXPECT_EQ(readBytes(settingsFile()), encode(loaded));
    EXPECT_EQ(readBytes(backupFile()), encode(loaded)) << "the backup as read, with the load clamps";
    EXPECT_EQ(entriesWith(folder(), "corrupt-").size(), 1u);
}

TEST_F(Store, AMissingFileWhoseBackupCannotBeCopiedStillUsesTheBackup) {
    Preferences good = samples::fullDocument();
    writeBytes(backupFile(), encode(good));
    PreferencesStore store;
    Preferences loaded;
    {
        FileSizeLimit full(64);
        loaded = store.load();
    }
    EXPECT_EQ(loaded, PreferencesStore::decode(encode(good)));
    EXPECT_EQ(store.lastRecoveryMessage(), "设置文件缺失，已从自动备份恢复。");
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(Store, AFailedBackupWriteLeavesTheSettingsFileUntouched) {
    PreferencesStore store;
    Preferences big = samples::largeDocument(0, 40, 0); // survives any remember switch in the backup
    store.save(big);
    const std::string before = readBytes(settingsFile());
    {
        FileSizeLimit full(1024); // the small new settings would fit, the big backup does not
        EXPECT_THROW(store.save(Preferences{}), platform::FileError);
    }
    EXPECT_EQ(readBytes(settingsFile()), before);
    EXPECT_EQ(readBytes(backupFile()), before);
    EXPECT_TRUE(entriesWith(folder(), ".tmp-").empty());
}

TEST_F(Store, AFailedSettingsWriteLeavesTheNewBackupBesideTheOldFile) {
    PreferencesStore store;
    store.save(Preferences{});
    const std::string before = readBytes(settingsFile());
    {
        FileSizeLimit full(1024);
        EXPECT_THROW(store.save(samples::largeDocument(0, 40, 0)), platform::FileError);
    }
    EXPECT_EQ(readBytes(settingsFile()), before);
    EXPECT_EQ(readBytes(backupFile()), before);
    EXPECT_TRUE(entriesWith(folder(), ".tmp-").empty());
}

// A store skips decoding and re-encoding what it wrote itself. Whatever it remembers, its files must be
// byte for byte what a store that decodes everything (a new one for every save) writes.
TEST_F(Store, ALongLivedStoreWritesWhatAFreshStoreWrites) {
    const fs::path mirror = root / "mirror" / "settings.json";
    const fs::path mirrorBackup = root / "mirror" / "settings.backup.json";
    PreferencesStore longLived;

    Preferences clamped = withApp("com.apple.Music", 1.5f);
    clamped.deviceVolumes["Speaker"] = -0.25f;
    Preferences forgetful = samples::fullDocument();
    forgetful.rememberApps = false;
    Preferences forgetsDevices = forgetful;
    forgetsDevices.rememberDevices = false;

    struct Step {
        std::optional<Preferences> save;
        std::function<void(const fs::path& settings, const fs::path& backup)> edit; // done to both folders
    };
    auto edit = [](std::function<void(const fs::path&, const fs::path&)> f) { return Step{std::nullopt, f}; };
    std::vector<Step> steps{
        {samples::fullDocument(), {}},
        {clamped, {}},
        {clamped, {}},
        {forgetful, {}},
        {samples::fullDocument(), {}},
        {forgetsDevices, {}},
        {samples::fullDocument(), {}},
        edit([&](const fs::path& f, const fs::path&) {
            writeBytes(f, encode(withApp("edited.elsewhere", 0.5f)));
        }),
        {samples::largeDocument(20, 5, 2), {}},
        edit([](const fs::path& f, const fs::path&) { writeBytes(f, "{ damaged"); }),
        {Preferences{}, {}},
        {clamped, {}},
        edit([](const fs::path&, const fs::path& b) { writeBytes(b, "[]"); }),
        {samples::fullDocument(), {}},
        edit([](const fs::path& f, const fs::path&) { fs::remove(f); }),
        {clamped, {}},
        {samples::fullDocument(), {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].save) {
            longLived.save(*steps[i].save);
            PreferencesStore(mirror).save(*steps[i].save);
        } else {
            steps[i].edit(settingsFile(), backupFile());
            steps[i].edit(mirror, mirrorBackup);
            continue;
        }
        EXPECT_EQ(readBytes(settingsFile()), readBytes(mirror)) << "step " << i;
        EXPECT_EQ(readBytes(backupFile()), readBytes(mirrorBackup)) << "step " << i;
        EXPECT_EQ(longLived.load(), PreferencesStore(mirror).load()) << "step " << i;
    }
}

} // namespace
