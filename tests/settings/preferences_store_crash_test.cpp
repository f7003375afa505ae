// Saving from several processes: a child process saves in a loop and is killed (SIGKILL) at random moments;
// after every kill the files on disk must still be complete documents, and whatever temporary file the kill
// left must be gone after the next save. And two processes saving at the same time never fail.
#include "settings/preferences_json.h"
#include "settings/preferences_store.h"
#include "settings/settings_samples.h"
#include "settings/store_fixture.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class StoreCrash : public StoreFolder {};

// Child: save two different documents in turn, reporting each finished save with one byte. Never returns.
[[noreturn]] void saveForever(const fs::path& url, int progress) {
    PreferencesStore store(url);
    const Preferences documents[] = {samples::largeDocument(200, 40, 4), samples::largeDocument(50, 80, 8)};
    for (unsigned i = 0;; ++i) {
        try {
            store.save(documents[i % 2]);
        } catch (...) {
            ::_exit(3);
        }
        char done = 1;
        if (::write(progress, &done, 1) != 1) ::_exit(4);
    }
}

TEST_F(StoreCrash, KilledSavesNeverLeaveAnUnreadableFileOrALingeringTemporary) {
    const fs::path folder = root / "crash";
    const fs::path url = folder / "settings.json";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> savesBeforeKill(1, 3);
    // Kill moments are spread over the length of one save, measured here on the same documents.
    const auto started = std::chrono::steady_clock::now();
    {
        PreferencesStore probe(root / "probe" / "settings.json");
        probe.save(samples::largeDocument(200, 40, 4));
        probe.save(samples::largeDocument(50, 80, 8));
    }
    const auto saveLength =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 2;
    std::uniform_int_distribution<long> delay(0, saveLength.count());
    int temporariesSeen = 0;

    for (int round = 0; round < 60; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            saveForever(url, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Let it finish a few saves, then kill it somewhere inside a later one.
        for (int n = savesBeforeKill(random); n > 0; --n) {
            char done;
            ASSERT_EQ(::read(pipeEnds[0], &done, 1), 1) << "the child stopped saving";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        // Every file that is there is a whole document; at least one of them is.
        PreferencesStore store(url);
        bool anyReadable = false;
        for (const auto& file : {store.url(), store.backupURL()}) {
            if (!fs::exists(file)) continue;
            EXPECT_NO_THROW(PreferencesStore::decode(platform::readFile(file))) << file << " round " << round;
            anyReadable = true;
        }
        EXPECT_TRUE(anyReadable);
        EXPECT_TRUE(entriesWith(folder, "corrupt-").empty()) << "round " << round;
        temporariesSeen += static_cast<int>(entriesWith(folder, ".tmp-").size());

        // The next save clears what the kill left behind.
        if (round % 3 == 0) {
            store.save(store.load());
            EXPECT_TRUE(entriesWith(folder, ".tmp-").empty()) << "round " << round;
            EXPECT_FALSE(store.lastRecoveryMessage());
        }
    }
    // Not a requirement, but shows the kills did land inside writes.
    RecordProperty("temporariesLeftByKills", temporariesSeen);
}

// Fault fixed: each writer removed the other's live temporary, so about 2% of concurrent saves failed.
TEST_F(StoreCrash, TwoProcessesSavingAtOnceNeverFail) {
    const fs::path url = root / "shared" / "settings.json";
    constexpr int saves = 150;
    std::vector<pid_t> children;
    for (int which = 0; which < 2; ++which) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferencesStore store(url);
            const Preferences document = samples::largeDocument(20 + which * 30, 10, 1);
            for (int i = 0; i < saves; ++i) {
                try {
                    store.save(document);
                } catch (...) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in child " << child;
    }
    PreferencesStore store(url);
    EXPECT_NO_THROW(PreferencesStore::decode(platform::readFile(store.url())));
    EXPECT_NO_THROW(PreferencesStore::decode(platform::readFile(store.backupURL())));
    EXPECT_TRUE(entriesWith(url.parent_path(), ".tmp-").empty());
    EXPECT_TRUE(entriesWith(url.parent_path(), "corrupt-").empty());
}

} // namespace
