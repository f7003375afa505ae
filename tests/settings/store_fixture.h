// A temporary data folder for store tests: XDG_DATA_HOME points into it and the bundle's properties come
// from a file of the test's choosing. Everything is removed afterwards.
#pragma once

#include "platform/bundle_info.h"
#include "platform/files.h"
#include "support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class StoreFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        dataHome = root / "data";
        if (const char* old = std::getenv("XDG_DATA_HOME")) savedDataHome = old;
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setInfo(R"({"CFBundleIdentifier": "com.local.Olvent"})");
    }

    void TearDown() override {
        platform::BundleInfo::setOverride(std::nullopt);
        if (savedDataHome)
            ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    // Replaces the bundle's information properties with this JSON text.
    void setInfo(const std::string& json) {
        std::ofstream(root / "Info.json", std::ios::binary | std::ios::trunc) << json;
        platform::BundleInfo::setOverride(root / "Info.json");
    }

    static void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    static std::string readBytes(const std::filesystem::path& file) { return platform::readFile(file); }

    // Names of the entries of a folder, sorted.
    static std::vector<std::string> entries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Entries whose name contains `part`.
    static std::vector<std::string> entriesWith(const std::filesystem::path& folder,
                                                const std::string& part) {
        std::vector<std::string> found;
        for (auto& name : entries(folder))
            if (name.find(part) != std::string::npos) found.push_back(name);
        return found;
    }

    support::TemporaryFolder tempFolder{"brevaly-settings"};
    const std::filesystem::path root = tempFolder.path();
    std::filesystem::path dataHome;
    std::optional<std::string> savedDataHome;
};
