// Whole-file access: atomic writes that never leave half a file or a stray temporary, read errors with
// their descriptions, folder creation, UUIDs and the data folder.
#include "platform/files.h"
#include "support/temporary_folder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test runs on a new fixture object, so it starts with its own TemporaryFolder. The tests
// build their files and links below root.
class Files : public testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body. With an empty root, paths such as
    // root / "settings.json" would land in the working directory.
    void SetUp() override { ASSERT_FALSE(root.empty()); }
    // Looks at the names directly in root and does not go into subfolders. Directory order is
    // unspecified, so callers compare the result with an empty list or a single name.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }
    // Must stay above root: members are initialised in the order of declaration, and root is taken
    // from tempFolder.path().
    support::TemporaryFolder tempFolder{"brevaly-files"};
    const fs::path root = tempFolder.path();
};

TEST_F(Files, AtomicWriteReplacesTheWholeContent) {
    const fs::path file = root / "settings.json";
    // The long content comes first on purpose. If the next write went over it in place without
    // truncating, 99,995 of the 'a's would still follow "short".
    platform::writeFileAtomically(file, std::string(100000, 'a'));
    platform::writeFileAtomically(file, "short");
    EXPECT_EQ(platform::readFile(file), "short");
    // Empty content is a valid write: the file must exist afterwards with zero bytes, and reading
    // it gives an empty string, not an error.
    platform::writeFileAtomically(file, "");
    EXPECT_EQ(platform::readFile(file), "");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, AFailedWriteKeepsTheOldContentAndRemovesItsTemporary) {
    const fs::path file = root / "settings.json";
    platform::writeFileAtomically(file, "old content");
    // The size limit belongs to the whole process, which also runs the other tests, so the old
    // value is kept and put back.
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call fails with EFBIG and the test can see the error.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so a process without
    // privileges may raise the soft one again afterwards.
    small.rlim_cur = 1000; // the disk is "full" after 1000 bytes
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        // 5000 bytes against a limit of 1000: the failure can come after part of the content has
        // been written, which is when a temporary could be left behind.
        platform::writeFileAtomically(file, std::string(5000, 'n'));
        ADD_FAILURE() << "the write did not fail";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.code(), EFBIG);
        EXPECT_NE(std::string(error.what()).find("未能存储文件“settings.json”"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The signal handling goes back after the limit, so the low limit is never in force together
    // with the default action.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(platform::readFile(file), "old content");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, AWriteOverAFolderFailsWithoutLeavingATemporary) {
    // The inner folder makes "settings.json" a folder with content, so the check on "inside" shows
    // that neither it nor its parent was removed to make room for the file.
    fs::create_directories(root / "settings.json" / "inside");
    EXPECT_THROW(platform::writeFileAtomically(root / "settings.json", "x"), platform::FileError);
    EXPECT_TRUE(fs::is_directory(root / "settings.json" / "inside"));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, TemporariesLeftByAKilledWriterAreRemovedByTheNextWrite) {
    const fs::path file = root / "settings.json";
    // The prefix comes from the function the test relies on for naming, not from a literal, so the
    // leftover made here is one that a write to this very file must recognise.
    const std::string prefix = platform::atomicTemporaryPrefix(file);
    // The unnamed stream is destroyed at the end of the statement, so the bytes are written and no
    // descriptor stays open when the next write looks at the leftover.
    std::ofstream(root / (prefix + "0123456789abcdef")) << "half a docu";
    // Contains ".tmp-" too, but belongs to another file name. It must survive, so matching on
    // ".tmp-" alone would be too broad.
    std::ofstream(root / ".other.json.tmp-0123") << "not ours";
    platform::writeFileAtomically(file, "whole");
    EXPECT_EQ(temporaries(), std::vector<std::string>{".other.json.tmp-0123"});
}

// Fault fixed: a live writer's temporary is not stale. Removing it made the other process's rename fail.
TEST_F(Files, ATemporaryAWriterStillHoldsIsLeftAloneUntilItsWriterHasGone) {
    const fs::path file = root / "settings.json";
    const fs::path live = root / (platform::atomicTemporaryPrefix(file) + "777-1-abcd");
    std::ofstream(live) << "being written";
    // A flock lock belongs to the open file description, so a lock taken here conflicts with one
    // tried through a separate open, even in the same process. That lets the test play the other
    // writer without a fork.
    int writer = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0); // what a writer holds until its rename
    platform::writeFileAtomically(file, "mine");
    // The write must succeed and still leave the locked temporary in place: being unable to remove
    // it is no reason to fail.
    EXPECT_EQ(temporaries(), std::vector<std::string>{live.filename().string()});
    ::close(writer); // the writer is gone
    // Closing the only descriptor released the lock, but the file itself is still on disk. This
    // write finds it unlocked and must remove it.
    platform::writeFileAtomically(file, "mine again");
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(platform::readFile(file), "mine again");
}

// Fault fixed: two processes writing one file at once made about 2% of the writes fail.
TEST_F(Files, TwoProcessesWritingOneFileAtOnceNeverFail) {
    const fs::path file = root / "settings.json";
    // Per child, so 800 replacements of the same file in total, enough for the two loops to
    // overlap many times.
    constexpr int writes = 400;
    std::vector<pid_t> children;
    for (char mark : {'a', 'b'}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must end through _exit. Returning from here would carry on with gtest in a
        // second process and destroy its copy of tempFolder while the others still use the folder.
        // Its exit status, 0 or 1, is how the result reaches the parent.
        if (child == 0) {
            const std::string content(20000, mark);
            for (int i = 0; i < writes; ++i) {
                try {
                    platform::writeFileAtomically(file, content);
                } catch (...) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // Waiting starts only after both children have been forked; waiting inside the first loop
    // would run them one after the other and nothing would compete.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only when WIFEXITED is true, so a child killed by a signal
        // counts as a failure too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed in child " << child;
    }
    const std::string last = platform::readFile(file);
    // Which child finishes last is open, so either content is right. A mixture of both or a
    // shorter file equals neither string.
    EXPECT_TRUE(last == std::string(20000, 'a') || last == std::string(20000, 'b'));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
    const fs::path file = root / "settings.json";
    // None of these equals 0644, which a new file gets under the common umask of 022, so a write
    // that forgot the old mode would show. 0604 also gives others more than the group, and 0755
    // has execute bits.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0755)}) {
        platform::writeFileAtomically(file, "old");
        fs::permissions(file, mode);
        platform::writeFileAtomically(file, "new");
        EXPECT_EQ(fs::status(file).permissions(), mode) << std::oct << static_cast<int>(mode);
        EXPECT_EQ(platform::readFile(file), "new");
    }
    // A new file gets the usual permissions under the umask.
    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        // The file has to go first; otherwise the write would keep the permissions left from the
        // previous round.
        fs::remove(file);
        mode_t saved = ::umask(mask);
        platform::writeFileAtomically(file, "fresh");
        ::umask(saved);
        // 0666 & ~022 is 0644, and 0666 & ~077 is 0600.
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0666 & ~mask)) << std::oct << mask;
    }
}

// Each case makes its links, writes through the first one and then checks three things: the links
// are still links, the target has the new bytes, and a target that existed kept its mode.
TEST_F(Files, AtomicWriteGoesThroughSymbolicLinksToTheirTarget) {
    struct Case {
        const char* name;
        fs::path written;            // the path given to the write: a link
        std::vector<fs::path> links; // every link on the way, which must stay links
        fs::path target;             // the file that receives the bytes
        // Runs inside the loop, just before the write. The paths above are only names until then.
        std::function<void()> make;
    };
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere / "deeper");
    const Case cases[] = {
        {"absolute link into another folder",
         root / "a.json",
         {root / "a.json"},
         elsewhere / "a.json",
         [&] { fs::create_symlink(elsewhere / "a.json", root / "a.json"); }},
        {"relative link",
         root / "b.json",
         {root / "b.json"},
         elsewhere / "deeper" / "b.json",
         [&] { fs::create_symlink("elsewhere/deeper/b.json", root / "b.json"); }},
        {"chain of two links",
         root / "c.json",
         {root / "c.json", elsewhere / "c-step.json"},
         elsewhere / "c-real.json",
         [&] {
             // A relative target is resolved from the folder that holds the link, so this one
             // means elsewhere/c-real.json and not a file in root.
             fs::create_symlink("c-real.json", elsewhere / "c-step.json");
             fs::create_symlink(elsewhere / "c-step.json", root / "c.json");
         }},
        {"dangling link",
         root / "d.json",
         {root / "d.json"},
         elsewhere / "d.json",
         [&] { fs::create_symlink("elsewhere/d.json", root / "d.json"); }},
    };
    for (const Case& c : cases) {
        c.make();
        // For the dangling link the target is left out, so the write has to create it at the far
        // end of the link.
        const bool existed = std::string(c.name) != "dangling link";
        if (existed) {
            std::ofstream(c.target) << "old";
            // Differs from the 0644 a new file gets under umask 022, so the later check can tell
            // kept permissions from fresh ones.
            fs::permissions(c.target, fs::perms(0600));
        }
        // The name serves as content, so the bytes read back belong to this case and no other.
        platform::writeFileAtomically(c.written, c.name);
        for (const auto& link : c.links)
            EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": " << link;
        EXPECT_EQ(platform::readFile(c.target), c.name) << c.name;
        if (existed) {
            EXPECT_EQ(fs::status(c.target).permissions(), fs::perms(0600)) << c.name;
        }
    }
    EXPECT_TRUE(temporaries().empty());
    // temporaries() sees root alone, while the targets lie in elsewhere and its subfolder, so
    // those are walked separately.
    for (const auto& entry : fs::recursive_directory_iterator(elsewhere))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // The target need not exist when a link is made, so the two can point at each other. Following
    // them never reaches a file, which is the ELOOP expected below.
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    try {
        platform::writeFileAtomically(root / "loop-a", "x");
        ADD_FAILURE() << "a link loop was written";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.code(), ELOOP);
        EXPECT_STREQ(error.what(), "未能存储文件“loop-a”，因为符号链接层数过多");
    }
    EXPECT_TRUE(fs::is_symlink(root / "loop-a"));
}

TEST_F(Files, ANewFileCanBeGivenItsPermissions) {
    const fs::path file = root / "archive.json";
    // Under this umask a new file would get 0644, so the 0600 found below can only come from the
    // argument.
    const mode_t saved = ::umask(022);
    platform::writeFileAtomically(file, "copy", 0600u);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    EXPECT_EQ(platform::filePermissions(file), 0600u);
    // A file that is there keeps its own.
    fs::permissions(file, fs::perms(0640));
    // The requested 0600 is for a file that does not exist yet; here 0640 must win over it.
    platform::writeFileAtomically(file, "again", 0600u);
    ::umask(saved);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    // A missing file gives an empty optional, not an exception and not a mode of 0.
    EXPECT_EQ(platform::filePermissions(root / "none"), std::nullopt);
}

// Fault fixed: run by root on a folder another user controls, a write went through that user's link and
// replaced whatever it pointed to. A link is followed only when it and its file are ours.
TEST_F(Files, ALinkOrTargetOfAnotherUserIsNeitherFollowedNorReplaced) {
    // Giving files away takes root's privileges, so for other users the test is skipped, not
    // failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another user";
    const uid_t other = 65534;
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    // lchown changes the link itself, where chown would follow it. The cases need a foreign link
    // with a target that is still ours, and a dangling link has no target to change.
    auto give = [&](const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), other, other), 0) << p; };
    struct Case {
        const char* name;
        std::function<void()> make; // makes root/<name>.json
    };
    // One item per case belongs to the other user: the link, the target file, the middle link of a
    // chain, or a link that leads to nothing. The rest stays ours, so each refusal has a single
    // cause.
    const Case cases[] = {
        {"their-link",
         [&] {
             std::ofstream(elsewhere / "their-link.json") << "old";
             fs::create_symlink(elsewhere / "their-link.json", root / "their-link.json");
             give(root / "their-link.json");
         }},
        {"their-target",
         [&] {
             std::ofstream(elsewhere / "their-target.json") << "old";
             give(elsewhere / "their-target.json");
             fs::create_symlink(elsewhere / "their-target.json", root / "their-target.json");
         }},
        {"their-step",
         [&] {
             std::ofstream(elsewhere / "their-step-real.json") << "old";
             fs::create_symlink("their-step-real.json", elsewhere / "their-step.json");
             give(elsewhere / "their-step.json");
             fs::create_symlink(elsewhere / "their-step.json", root / "their-step.json");
         }},
        {"their-dangling",
         [&] {
             // Nothing exists at the target, so a write that followed the link would create a file
             // there; the check after the loop looks for it.
             fs::create_symlink(elsewhere / "their-dangling.json", root / "their-dangling.json");
             give(root / "their-dangling.json");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const fs::path link = root / (std::string(c.name) + ".json");
        // The message names the path the caller gave, not the target it leads to.
        const std::string expected = "未能存储文件“" + link.filename().string() +
                                     "”，因为它是符号链接，而链接或它指向的文件属于其他用户";
        try {
            platform::writeFileAtomically(link, "new");
            ADD_FAILURE() << "written";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), platform::foreignLink);
            EXPECT_EQ(error.what(), expected);
        }
        // The separate check must refuse the same paths as the write does, without writing.
        EXPECT_THROW(platform::requireOwnLinks(link), platform::FileError);
        EXPECT_TRUE(fs::is_symlink(link));
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // symlink_status describes the link itself, while is_regular_file follows it. Skipping
        // links leaves the real files, which all began as "old", so a single "new" would reveal a
        // write that got through.
        if (fs::is_symlink(entry.symlink_status())) continue;
        if (entry.is_regular_file()) {
            EXPECT_EQ(platform::readFile(entry.path()), "old") << entry.path();
        }
    }
    EXPECT_FALSE(fs::exists(elsewhere / "their-dangling.json"));
    EXPECT_TRUE(temporaries().empty());
    // Ours all the way, a plain file of theirs and nothing at all are fine.
    std::ofstream(elsewhere / "ours.json") << "old";
    fs::create_symlink(elsewhere / "ours.json", root / "ours.json");
    std::ofstream(root / "plain.json") << "old";
    // Another user's file, but reached without any link, so requireOwnLinks has nothing to object
    // to.
    give(root / "plain.json");
    for (const char* name : {"ours.json", "plain.json", "missing.json"})
        EXPECT_NO_THROW(platform::requireOwnLinks(root / name)) << name;
    platform::writeFileAtomically(root / "ours.json", "new");
    EXPECT_EQ(platform::readFile(elsewhere / "ours.json"), "new");
}

// A folder on the way may be another user's link too: it chose the folder, and with it which of our files
// named like the target gets replaced. Our own links on the way, and links through them, are checked the
// same way all along.
TEST_F(Files, AFolderLinkOfAnotherUserOnTheWayIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another user";
    const fs::path victims = root / "victims";
    fs::create_directories(victims);
    std::ofstream(victims / "settings.json") << "old";
    auto give = [&](const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0) << p; };
    // Only this folder link is foreign; the victims folder and its file stay ours. Checking just
    // the last part of the path and its owner would therefore notice nothing.
    fs::create_symlink(victims, root / "theirs");
    give(root / "theirs");
    fs::create_symlink(root / "theirs", root / "ours-to-theirs");
    fs::create_symlink("theirs/settings.json", root / "file-through-theirs.json");
    // The foreign link is reached directly, through our own folder link, with a "." in between,
    // and through the target of our own file link. All four lead to victims/settings.json and must
    // be refused.
    for (const fs::path& path :
         {root / "theirs" / "settings.json", root / "ours-to-theirs" / "settings.json",
          root / "ours-to-theirs" / "." / "settings.json", root / "file-through-theirs.json"}) {
        SCOPED_TRACE(path.string());
        try {
            platform::writeFileAtomically(path, "new");
            ADD_FAILURE() << "written";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), platform::foreignLink);
        }
        EXPECT_THROW(platform::requireOwnLinks(path), platform::FileError);
    }
    EXPECT_EQ(platform::readFile(victims / "settings.json"), "old");
    // One entry means that no temporary was left in victims either, a folder temporaries() does
    // not look into.
    EXPECT_EQ(std::distance(fs::directory_iterator(victims), fs::directory_iterator()), 1);
    // Our own folder links are followed, and ".." goes up from where the link led.
    fs::create_directories(root / "real" / "inner");
    fs::create_symlink(root / "real" / "inner", root / "mine");
    // mine leads to real/inner, and ".." from there is real, so the file is real/up.json. Removing
    // "mine/.." from the text of the path would have put it in root.
    platform::writeFileAtomically(root / "mine" / ".." / "up.json", "up");
    EXPECT_EQ(platform::readFile(root / "real" / "up.json"), "up");
    platform::writeFileAtomically(root / "mine" / "in.json", "in");
    EXPECT_EQ(platform::readFile(root / "real" / "inner" / "in.json"), "in");
    EXPECT_TRUE(fs::is_symlink(root / "mine"));
}

// A FIFO in place of a settings file blocked the read for ever; a device behind a link would be replaced.
TEST_F(Files, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    // Opening a FIFO for reading normally waits until a writer appears, and none does here, so the
    // read has to be refused and not waited for.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", root / "device");
    for (const char* name : {"pipe", "device"}) {
        try {
            platform::readFile(root / name);
            ADD_FAILURE() << name << " was read";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), platform::notRegularFile) << name;
            // The reason is the same for both calls and only the verb differs, reading here and
            // storing below. For the device the name shown is that of the link.
            EXPECT_EQ(std::string(error.what()),
                      std::string("未能读取文件“") + name + "”，因为它不是普通文件");
        }
        try {
            platform::writeFileAtomically(root / name, "x");
            ADD_FAILURE() << name << " was replaced";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), platform::notRegularFile) << name;
            EXPECT_EQ(std::string(error.what()),
                      std::string("未能存储文件“") + name + "”，因为它不是普通文件");
        }
    }
    EXPECT_TRUE(fs::is_fifo(root / "pipe"));
    // Run by root, a rename over the link's target could turn /dev/null into an ordinary file for
    // the whole system, hence this last look at it.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, ReadErrorsSayWhatWentWrong) {
    struct Case {
        fs::path path;
        int code;
        const char* description;
    };
    fs::create_directories(root / "folder");
    std::ofstream(root / "plain") << "x";
    // The third path goes through "plain", which is a regular file, so the error is ENOTDIR and
    // not ENOENT.
    for (const auto& c :
         {Case{root / "missing.json", ENOENT, "未能读取文件“missing.json”，因为它不存在"},
          Case{root / "folder", EISDIR, "未能读取文件“folder”，因为它是一个文件夹"},
          Case{root / "plain" / "x.json", ENOTDIR, "未能读取文件“x.json”，因为路径中的某一项不是文件夹"}}) {
        try {
            platform::readFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), c.code) << c.path;
            EXPECT_STREQ(error.what(), c.description);
            // The message shows just the last part of the path; error.path() has to give it in
            // full.
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

TEST_F(Files, ExistenceCountsFoldersAndFollowsLinks) {
    fs::create_directories(root / "folder");
    std::ofstream(root / "file") << "x";
    // The link exists but its target does not. Existence is asked of the target, so the answer
    // below is false.
    fs::create_symlink(root / "nowhere", root / "dangling");
    EXPECT_TRUE(platform::fileExists(root / "folder"));
    EXPECT_TRUE(platform::fileExists(root / "file"));
    EXPECT_FALSE(platform::fileExists(root / "dangling"));
    EXPECT_FALSE(platform::fileExists(root / "missing"));
}

TEST_F(Files, CreateDirectoriesMakesEveryMissingParent) {
    platform::createDirectories(root / "a" / "b" / "c");
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    // Repeating the call must not throw: a folder that already exists counts as success. An
    // exception here would fail the test.
    platform::createDirectories(root / "a" / "b" / "c"); // already there
    std::ofstream(root / "file") << "x";
    // A regular file of that name does not count as an existing folder, and on the next line it
    // cannot serve as a parent either.
    EXPECT_THROW(platform::createDirectories(root / "file"), platform::FileError);
    EXPECT_THROW(platform::createDirectories(root / "file" / "below"), platform::FileError);
}

TEST(RandomUUID, UpperCaseVersionFourAndDistinct) {
    // The third group starts with the version digit 4, the fourth with 8, 9, A or B, the four
    // digits whose top two bits are 10. Lower-case letters do not match.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string uuid = platform::randomUUID();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so a single repeated UUID would bring the size down to 999.
    EXPECT_EQ(seen.size(), 1000u);
}

// Environment variables belong to the whole process, so this fixture saves the two its test
// changes and restores them for the tests that run later.
class DataFolder : public testing::Test {
  protected:
    void SetUp() override {
        // A variable that is not set gets no entry. The value is copied into a string because a
        // later setenv may invalidate the pointer from getenv.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved[name] = v;
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            // An entry means the variable was set, even to an empty string, and gets its old value
            // back; no entry means it was unset and must be so again.
            if (saved.count(name))
                ::setenv(name, saved[name].c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    std::map<std::string, std::string> saved;
};

// The steps build on each other: HOME stays set while XDG_DATA_HOME goes from absolute to
// relative, empty and unset, and only then is HOME removed too.
TEST_F(DataFolder, XdgDataHomeWhenAbsoluteElseTheHomeFolder) {
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    // An absolute XDG_DATA_HOME is returned as it is, with nothing appended, and it wins over
    // HOME.
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/data/here"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // not valid for XDG: ignored
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::setenv("XDG_DATA_HOME", "", 1);
    // Empty is treated like unset and must not give an empty or relative folder.
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::unsetenv("HOME");
    // The home folder depends on the account running the test, so only its being absolute can be
    // checked.
    EXPECT_TRUE(platform::applicationSupportDirectory().is_absolute()); // from the password database
}

} // namespace
