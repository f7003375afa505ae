// Whole-file access: atomic writes that never leave half a file or a stray temporary, read errors with
// their descriptions, folder creation, UUIDs and the data folder.
#include "platform/files.h"
#include "support/temporary_folder.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(root.empty()); }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }
    support::TemporaryFolder tempFolder{"brevaly-files"};
    const fs::path root = tempFolder.path();
};

TEST_F(Files, AtomicWriteReplacesTheWholeContent) {
    const fs::path file = root / "settings.json";
    platform::writeFileAtomically(file, std::string(100000, 'a'));
    platform::writeFileAtomically(file, "short");
    EXPECT_EQ(platform::readFile(file), "short");
    platform::writeFileAtomically(file, "");
    EXPECT_EQ(platform::readFile(file), "");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, AFailedWriteKeepsTheOldContentAndRemovesItsTemporary) {
    const fs::path file = root / "settings.json";
    platform::writeFileAtomically(file, "old content");
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000; // the disk is "full" after 1000 bytes
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        platform::writeFileAtomically(file, std::string(5000, 'n'));
        ADD_FAILURE() << "the write did not fail";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.code(), EFBIG);
        EXPECT_NE(std::string(error.what()).find("未能存储文件“settings.json”"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(platform::readFile(file), "old content");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, AWriteOverAFolderFailsWithoutLeavingATemporary) {
    fs::create_directories(root / "settings.json" / "inside");
    EXPECT_THROW(platform::writeFileAtomically(root / "settings.json", "x"), platform::FileError);
    EXPECT_TRUE(fs::is_directory(root / "settings.json" / "inside"));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Files, TemporariesLeftByAKilledWriterAreRemovedByTheNextWrite) {
    const fs::path file = root / "settings.json";
    const std::string prefix = platform::atomicTemporaryPrefix(file);
    std::ofstream(root / (prefix + "0123456789abcdef")) << "half a docu";
    std::ofstream(root / ".other.json.tmp-0123") << "not ours";
    platform::writeFileAtomically(file, "whole");
    EXPECT_EQ(temporaries(), std::vector<std::string>{".other.json.tmp-0123"});
}

TEST_F(Files, ReadErrorsSayWhatWentWrong) {
    struct Case {
        fs::path path;
        int code;
        const char* description;
    };
    fs::create_directories(root / "folder");
    std::ofstream(root / "plain") << "x";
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
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

TEST_F(Files, ExistenceCountsFoldersAndFollowsLinks) {
    fs::create_directories(root / "folder");
    std::ofstream(root / "file") << "x";
    fs::create_symlink(root / "nowhere", root / "dangling");
    EXPECT_TRUE(platform::fileExists(root / "folder"));
    EXPECT_TRUE(platform::fileExists(root / "file"));
    EXPECT_FALSE(platform::fileExists(root / "dangling"));
    EXPECT_FALSE(platform::fileExists(root / "missing"));
}

TEST_F(Files, CreateDirectoriesMakesEveryMissingParent) {
    platform::createDirectories(root / "a" / "b" / "c");
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    platform::createDirectories(root / "a" / "b" / "c"); // already there
    std::ofstream(root / "file") << "x";
    EXPECT_THROW(platform::createDirectories(root / "file"), platform::FileError);
    EXPECT_THROW(platform::createDirectories(root / "file" / "below"), platform::FileError);
}

TEST(RandomUUID, UpperCaseVersionFourAndDistinct) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string uuid = platform::randomUUID();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

class DataFolder : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved[name] = v;
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            if (saved.count(name))
                ::setenv(name, saved[name].c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    std::map<std::string, std::string> saved;
};

TEST_F(DataFolder, XdgDataHomeWhenAbsoluteElseTheHomeFolder) {
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/data/here"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // not valid for XDG: ignored
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/home/someone/.local/share"));
    ::unsetenv("HOME");
    EXPECT_TRUE(platform::applicationSupportDirectory().is_absolute()); // from the password database
}

} // namespace
