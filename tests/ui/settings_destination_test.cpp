/*
 * Checks the fixed lists of settings sections and device tabs, and the conversions between each
 * value and its title. Each table gives the expected order and title, and its loop compares the
 * list entry, then value to title, then title back to value. The title is therefore both the
 * displayed name and the raw value, so changing one changes what the lookup accepts. Near misses
 * must give nullopt, because the lookup matches the whole text exactly.
 */
#include "ui/settings/settings_destination.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

TEST(SettingsDestination, SectionsInSidebarOrderWithTheirTitlesAndOnlyThoseTitlesNameThem) {
    const std::pair<SettingsSection, std::string> expected[] = {
        {SettingsSection::general, "通用"},     {SettingsSection::appearance, "外观"},
        {SettingsSection::devices, "设备"},     {SettingsSection::scenes, "场景"},
        {SettingsSection::shortcuts, "快捷键"}, {SettingsSection::calls, "通话降音"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the list by the
    // table's size.
    ASSERT_EQ(ui::kSettingsSections.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(ui::kSettingsSections[i], expected[i].first);
        EXPECT_EQ(ui::rawValue(expected[i].first), expected[i].second);
        EXPECT_EQ(ui::settingsSection(expected[i].second), expected[i].first);
    }
    // Identifier names, added spaces, prefixes, repeats and traditional characters are all
    // refused. The last text is a device tab's title, which shows that the two lookups do not
    // share names.
    for (const char* raw :
         {"", "general", "通用 ", " 通用", "通", "通用通用", "外觀", "快捷鍵", "显示的设备"})
        EXPECT_EQ(ui::settingsSection(raw), std::nullopt) << raw;
}

TEST(SettingsDestination, DeviceTabsInOrderWithTheirTitlesAndOnlyThoseTitlesNameThem) {
    const std::pair<DeviceSettingsTab, std::string> expected[] = {
        {DeviceSettingsTab::favorites, "显示的设备"},
        {DeviceSettingsTab::automatic, "自动切换"},
        {DeviceSettingsTab::multi, "多输出"},
        {DeviceSettingsTab::protection, "断连保护"},
    };
    ASSERT_EQ(ui::kDeviceSettingsTabs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(ui::kDeviceSettingsTabs[i], expected[i].first);
        EXPECT_EQ(ui::rawValue(expected[i].first), expected[i].second);
        EXPECT_EQ(ui::deviceSettingsTab(expected[i].second), expected[i].first);
    }
    // "设备" is a valid section title but no tab, and a trailing newline or full stop is not trimmed
    // away.
    for (const char* raw : {"", "favorites", "多输出\n", "多", "设备", "断连保护。", "自动切換"})
        EXPECT_EQ(ui::deviceSettingsTab(raw), std::nullopt) << raw;
}

// A text with an embedded zero is not the title it starts with.
TEST(SettingsDestination, ATitleWithATrailingZeroNamesNothing) {
    using namespace std::string_view_literals;
    // The sv literal keeps the zero in its length, so the view is one byte longer than the title.
    // Passed as a const char* the text would end at the zero and match.
    EXPECT_EQ(ui::settingsSection("通用\0"sv), std::nullopt);
    EXPECT_EQ(ui::deviceSettingsTab("多输出\0"sv), std::nullopt);
}

} // namespace
