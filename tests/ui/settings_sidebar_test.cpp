// The sidebar's buttons, icons and fills, and its hover rule.
#include "ui/settings/settings_sidebar_state.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using ui::SettingsSection;
using ui::SidebarFill;
using ui::SidebarIcon;

TEST(SettingsSidebar, ButtonsInSectionOrderWithADividerOnlyBeforeDevices) {
    // The loop indexes both arrays with one counter, so their sizes must agree before it runs.
    ASSERT_EQ(ui::kSidebarEntries.size(), ui::kSettingsSections.size());
    for (std::size_t i = 0; i < ui::kSidebarEntries.size(); ++i) {
        EXPECT_EQ(ui::kSidebarEntries[i].section, ui::kSettingsSections[i]);
        EXPECT_EQ(ui::kSidebarEntries[i].dividerBefore, ui::kSettingsSections[i] == SettingsSection::devices);
    }
}

TEST(SettingsSidebar, ArtworkWhenLoadedElseTheSymbolAndAppearanceAlwaysTheSymbol) {
    const std::set<std::string> all{"settings", "headphones",     "layers",
                                    "keyboard", "phone-incoming", "paintpalette"};
    const std::set<std::string> none;
    const std::set<std::string> some{"layers"};
    struct Case {
        SettingsSection section;
        SidebarIcon withAll;
        SidebarIcon withNone;
        SidebarIcon withLayersOnly;
    };
    // The flag says whether the name means artwork or a symbol. It matters for devices and
    // shortcuts, where both share one name and only the flag tells them apart. For scenes the name
    // changes too: "layers" when loaded, otherwise "square.3.layers.3d".
    const Case cases[] = {
        {SettingsSection::general, {"settings", true}, {"gearshape", false}, {"gearshape", false}},
        // Not among the names the sidebar loads, even when a file of that name exists.
        {SettingsSection::appearance,
         {"paintpalette", false},
         {"paintpalette", false},
         {"paintpalette", false}},
        {SettingsSection::devices, {"headphones", true}, {"headphones", false}, {"headphones", false}},
        {SettingsSection::scenes, {"layers", true}, {"square.3.layers.3d", false}, {"layers", true}},
        {SettingsSection::shortcuts, {"keyboard", true}, {"keyboard", false}, {"keyboard", false}},
        {SettingsSection::calls,
         {"phone-incoming", true},
         {"phone.arrow.down.left", false},
         {"phone.arrow.down.left", false}},
    };
    // Builds the lookup that sidebarIcon() asks for a loaded name. The inner lambda keeps a
    // reference to the set, so the set must outlive it; the sets above live to the end of the
    // test.
    auto in = [](const std::set<std::string>& set) {
        return [&set](std::string_view name) { return set.count(std::string(name)) > 0; };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ui::rawValue(c.section)));
        EXPECT_EQ(ui::sidebarIcon(c.section, in(all)), c.withAll);
        EXPECT_EQ(ui::sidebarIcon(c.section, in(none)), c.withNone);
        EXPECT_EQ(ui::sidebarIcon(c.section, in(some)), c.withLayersOnly);
        // An empty lookup must act like one that finds nothing, and must not be called.
        EXPECT_EQ(ui::sidebarIcon(c.section, nullptr), c.withNone) << "no artwork table at all";
    }
}

TEST(SettingsSidebar, HoverTintsOnlyAnUnselectedButtonAndLeavingClearsOnlyItsOwn) {
    ui::SidebarState state;
    EXPECT_EQ(state.fill(SettingsSection::scenes, SettingsSection::general), SidebarFill::clear);
    // The result tells whether the hovered button changed: true on the first enter, false on the
    // repeat, so a caller can skip a needless repaint.
    EXPECT_TRUE(state.pointerEntered(SettingsSection::scenes));
    EXPECT_FALSE(state.pointerEntered(SettingsSection::scenes));
    EXPECT_EQ(state.fill(SettingsSection::scenes, SettingsSection::general), SidebarFill::hoverTint);
    // Selection comes before hover, so a selected button shows the accent whether or not the
    // pointer is on it.
    EXPECT_EQ(state.fill(SettingsSection::general, SettingsSection::general), SidebarFill::accent);
    EXPECT_EQ(state.fill(SettingsSection::scenes, SettingsSection::scenes), SidebarFill::accent)
        << "selected and hovered";

    // The next button's enter can come before the last one's leave.
    EXPECT_TRUE(state.pointerEntered(SettingsSection::shortcuts));
    // This late leave names a button that is no longer the hovered one, so it returns false and
    // changes nothing. Clearing without that check would remove the tint from the button now under
    // the pointer.
    EXPECT_FALSE(state.pointerLeft(SettingsSection::scenes));
    EXPECT_EQ(state.hovered(), SettingsSection::shortcuts);
    EXPECT_TRUE(state.pointerLeft(SettingsSection::shortcuts));
    EXPECT_EQ(state.hovered(), std::nullopt);
    EXPECT_EQ(state.fill(SettingsSection::shortcuts, SettingsSection::general), SidebarFill::clear);
}

} // namespace
