// The bundle's information properties: read from the file beside the executable, an environment
// variable's file, or a test override; a missing or broken file means no properties.
#include "platform/bundle_info.h"
#include "support/temporary_folder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class BundleInfoFile : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no file is written to a
    // relative path.
    void SetUp() override { ASSERT_FALSE(root.empty()); }
    // The override and the environment variable belong to the whole process and would otherwise
    // reach the tests that follow.
    void TearDown() override {
        platform::BundleInfo::setOverride(std::nullopt);
        ::unsetenv("BREVALY_INFO_PLIST");
    }
    fs::path write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(root / name, std::ios::binary) << text;
        return root / name;
    }
    // Must stay declared before root, which is initialised from it.
    support::TemporaryFolder tempFolder{"brevaly-info"};
    const fs::path root = tempFolder.path();
};

TEST_F(BundleInfoFile, TypedValuesOfTheOverrideFile) {
    platform::BundleInfo::setOverride(write("Info.json", R"({"CFBundleIdentifier": "com.example.x",
        "TarnwickDataDirectory": "A/B", "BrevalyInternalBeta": true, "Number": 3})"));
    EXPECT_EQ(platform::BundleInfo::string("TarnwickDataDirectory"), "A/B");
    // Compares an optional, so a missing value fails here just as false would.
    EXPECT_EQ(platform::BundleInfo::boolean("BrevalyInternalBeta"), true);
    EXPECT_EQ(platform::BundleInfo::string("BrevalyInternalBeta"), std::nullopt); // not text
    EXPECT_EQ(platform::BundleInfo::boolean("Number"), std::nullopt);
    EXPECT_EQ(platform::BundleInfo::string("Missing"), std::nullopt);
    EXPECT_EQ(platform::BundleInfo::bundleIdentifier(), "com.example.x");
}

TEST_F(BundleInfoFile, AMissingOrBrokenFileHasNoProperties) {
    // Three ways to have no properties: no file, text that is not JSON, and valid JSON whose top
    // level is a list.
    for (const auto& file :
         {root / "absent.json", write("broken.json", "{ not json"), write("list.json", "[1]")}) {
        platform::BundleInfo::setOverride(file);
        EXPECT_EQ(platform::BundleInfo::string("TarnwickDataDirectory"), std::nullopt) << file;
        // Unlike the other lookups, the identifier has a fallback and is never empty-handed here.
        EXPECT_EQ(platform::BundleInfo::bundleIdentifier(), "com.local.Olvent");
    }
}

TEST_F(BundleInfoFile, EnvironmentNamesTheFileWithoutAnOverride) {
    ::setenv("BREVALY_INFO_PLIST", write("env.json", R"({"TarnwickDataDirectory": "FromEnv"})").c_str(), 1);
    platform::BundleInfo::setOverride(std::nullopt); // also drops what was read before
    EXPECT_EQ(platform::BundleInfo::location(), root / "env.json");
    EXPECT_EQ(platform::BundleInfo::string("TarnwickDataDirectory"), "FromEnv");
}

TEST_F(BundleInfoFile, DefaultIsInfoJsonBesideTheExecutable) {
    platform::BundleInfo::setOverride(std::nullopt);
    // On Linux this link points to the running binary, so the expected path follows the test
    // program wherever it was built.
    EXPECT_EQ(platform::BundleInfo::location(),
              fs::read_symlink("/proc/self/exe").parent_path() / "Info.json");
}

// The shipped property list names the settings folder and the bundle identifier.
TEST(ShippedBundleInfo, ResourceFileHasTheExpectedProperties) {
    platform::BundleInfo::setOverride(fs::path(BREVALY_SOURCE_DIR) / "resources" / "Info.json");
    EXPECT_EQ(platform::BundleInfo::string("TarnwickDataDirectory"), "Olvent");
    EXPECT_EQ(platform::BundleInfo::bundleIdentifier(), "com.local.Olvent");
    EXPECT_EQ(platform::BundleInfo::boolean("BrevalyInternalBeta"), false);
    // This test has no fixture to clean up after it, so it drops the override itself.
    platform::BundleInfo::setOverride(std::nullopt);
}

} // namespace
