// The settings window's navigation: each step's result and the one change it reports; the header; when a
// change asks for a Bluetooth scan.
#include "ui/settings/settings_navigation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui::DeviceSettingsTab;
using ui::NavigationChange;
using ui::SettingsNavigation;
using ui::SettingsSection;

// A complete navigation position, used both to set up a starting point and to state the expected
// result.
struct Place {
    SettingsSection section;
    DeviceSettingsTab tab;
    std::optional<std::string> scene;
};

// The scene has to be opened last, because open() closes any scene. openScene() leaves the section
// alone, so the given section and tab survive it.
SettingsNavigation at(const Place& place) {
    SettingsNavigation navigation;
    navigation.open(place.section, place.tab);
    if (place.scene) navigation.openScene(*place.scene);
    return navigation;
}

TEST(SettingsNavigation, StartsOnGeneralFavoritesWithoutAScene) {
    SettingsNavigation navigation;
    EXPECT_EQ(navigation.section(), SettingsSection::general);
    EXPECT_EQ(navigation.deviceTab(), DeviceSettingsTab::favorites);
    EXPECT_EQ(navigation.sceneID(), std::nullopt);
    EXPECT_FALSE(navigation.showsScene());
}

// Each row runs one step from a given place and checks the place reached and the report. A step
// that changes several parts must still report once, with all the flags in that one report.
TEST(SettingsNavigation, EachStepLandsOnItsPlaceAndReportsWhatChangedOnce) {
    using Step = void (*)(SettingsNavigation&);
    struct Case {
        const char* name;
        Place from;
        Step step;
        Place to;
        // The flags are section, tab and scene, in that order.
        NavigationChange change; // none reported when nothing changed
    };
    // The shared start with a scene open. Its tab is not the default, so a step that wrongly reset
    // the tab would show.
    const Place scene{SettingsSection::scenes, DeviceSettingsTab::multi, "A"};
    // From scenes, multi and "A", open() to devices and automatic changes all three parts and
    // reports {true, true, true}. Selecting scenes while already there changes just the scene,
    // {false, false, true}. Rows ending in {} repeat the current place and must stay silent.
    const Case cases[] = {
        {"open switches page and tab and closes the scene",
         scene,
         [](SettingsNavigation& n) { n.open(SettingsSection::devices, DeviceSettingsTab::automatic); },
         {SettingsSection::devices, DeviceSettingsTab::automatic, std::nullopt},
         {true, true, true}},
        {"open on the place shown changes nothing",
         {SettingsSection::general, DeviceSettingsTab::favorites, std::nullopt},
         [](SettingsNavigation& n) { n.open(SettingsSection::general, DeviceSettingsTab::favorites); },
         {SettingsSection::general, DeviceSettingsTab::favorites, std::nullopt},
         {}},
        {"the sidebar keeps the tab",
         {SettingsSection::general, DeviceSettingsTab::protection, std::nullopt},
         [](SettingsNavigation& n) { n.selectSection(SettingsSection::devices); },
         {SettingsSection::devices, DeviceSettingsTab::protection, std::nullopt},
         {true, false, false}},
        {"the sidebar's own section still closes the scene",
         scene,
         [](SettingsNavigation& n) { n.selectSection(SettingsSection::scenes); },
         {SettingsSection::scenes, DeviceSettingsTab::multi, std::nullopt},
         {false, false, true}},
        {"another section closes the scene",
         scene,
         [](SettingsNavigation& n) { n.selectSection(SettingsSection::shortcuts); },
         {SettingsSection::shortcuts, DeviceSettingsTab::multi, std::nullopt},
         {true, false, true}},
        {"a tab alone",
         {SettingsSection::devices, DeviceSettingsTab::favorites, std::nullopt},
         [](SettingsNavigation& n) { n.selectDeviceTab(DeviceSettingsTab::multi); },
         {SettingsSection::devices, DeviceSettingsTab::multi, std::nullopt},
         {false, true, false}},
        {"manage headphones",
         scene,
         [](SettingsNavigation& n) { n.openProtectionSettings(); },
         {SettingsSection::devices, DeviceSettingsTab::protection, std::nullopt},
         {true, true, true}},
        {"a scene opens",
         {SettingsSection::scenes, DeviceSettingsTab::favorites, std::nullopt},
         [](SettingsNavigation& n) { n.openScene("B"); },
         {SettingsSection::scenes, DeviceSettingsTab::favorites, "B"},
         {false, false, true}},
        {"another scene opens",
         scene,
         [](SettingsNavigation& n) { n.openScene("B"); },
         {SettingsSection::scenes, DeviceSettingsTab::multi, "B"},
         {false, false, true}},
        {"the same scene again", scene, [](SettingsNavigation& n) { n.openScene("A"); }, scene, {}},
        {"back",
         scene,
         [](SettingsNavigation& n) { n.closeScene(); },
         {SettingsSection::scenes, DeviceSettingsTab::multi, std::nullopt},
         {false, false, true}},
        {"back without a scene",
         {SettingsSection::scenes, DeviceSettingsTab::multi, std::nullopt},
         [](SettingsNavigation& n) { n.closeScene(); },
         {SettingsSection::scenes, DeviceSettingsTab::multi, std::nullopt},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is built before the handler is attached, so the steps that set it up are not
        // counted as reports.
        SettingsNavigation navigation = at(c.from);
        std::vector<NavigationChange> reported;
        navigation.onChange = [&](const NavigationChange& change) { reported.push_back(change); };
        c.step(navigation);
        EXPECT_EQ(navigation.section(), c.to.section);
        EXPECT_EQ(navigation.deviceTab(), c.to.tab);
        EXPECT_EQ(navigation.sceneID(), c.to.scene);
        // any() is false for the empty change, and such rows require that the handler was not
        // called at all, not that it got an empty change.
        if (c.change.any()) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0], c.change);
        } else {
            EXPECT_TRUE(reported.empty());
        }
    }
}

// The new position must be stored before the handler runs, and a step taken inside the handler
// must be neither lost nor overwritten when the outer step returns.
TEST(SettingsNavigation, TheHandlerSeesTheNewPlaceAndMayStepAgain) {
    SettingsNavigation navigation;
    std::vector<SettingsSection> seen;
    navigation.onChange = [&](const NavigationChange&) {
        seen.push_back(navigation.section());
        // This condition ends the recursion: the nested call arrives with general and takes no
        // further step. The push comes first, so seen holds calls and then general.
        if (navigation.section() == SettingsSection::calls)
            navigation.selectSection(SettingsSection::general);
    };
    navigation.selectSection(SettingsSection::calls);
    EXPECT_EQ(seen, (std::vector{SettingsSection::calls, SettingsSection::general}));
    EXPECT_EQ(navigation.section(), SettingsSection::general);
}

// The detail header needs both a scene id and the scenes section; either one alone gives the
// section's own title and no back button.
TEST(SettingsNavigation, TheHeaderNamesTheSceneDetailOnlyOnTheScenesSection) {
    struct Case {
        Place place;
        std::string_view title;
        bool back;
    };
    const Case cases[] = {
        {{SettingsSection::scenes, DeviceSettingsTab::favorites, "A"}, "场景详情", true},
        {{SettingsSection::scenes, DeviceSettingsTab::favorites, std::nullopt}, "场景", false},
        {{SettingsSection::calls, DeviceSettingsTab::favorites, std::nullopt}, "通话降音", false},
        {{SettingsSection::devices, DeviceSettingsTab::multi, std::nullopt}, "设备", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title));
        EXPECT_EQ(ui::settingsHeader(at(c.place)), (ui::SettingsHeader{c.title, c.back}));
    }
    // A scene id left over from another section does not make a detail page.
    SettingsNavigation navigation;
    // The section is still general here, since openScene() does not switch to scenes. The id is
    // stored, but showsScene() stays false.
    navigation.openScene("A");
    EXPECT_FALSE(navigation.showsScene());
    EXPECT_EQ(ui::settingsHeader(navigation).title, "通用");
}

// The scan depends on the section having changed and on devices being the new section. Looking at
// the section alone would scan again for every tab change made there.
TEST(SettingsNavigation, OnlyArrivingOnDevicesAsksForABluetoothScan) {
    SettingsNavigation navigation;
    int scans = 0;
    navigation.onChange = [&](const NavigationChange& change) {
        // The bool adds 0 or 1, so scans counts the changes that ask for a scan.
        scans += ui::startsBluetoothScan(change, navigation.section());
    };
    navigation.selectSection(SettingsSection::devices);
    navigation.selectDeviceTab(DeviceSettingsTab::multi);
    navigation.selectDeviceTab(DeviceSettingsTab::protection);
    // No report is made for this step, so the total stays at the one scan from the first arrival.
    navigation.selectSection(SettingsSection::devices); // already there: no change at all
    EXPECT_EQ(scans, 1);
    navigation.selectSection(SettingsSection::scenes);
    // Arriving through the protection shortcut counts like arriving through the sidebar. The tab
    // is already protection, so the section change alone triggers the second scan.
    navigation.openProtectionSettings();
    EXPECT_EQ(scans, 2);
}

// A tab change keeps the page that is already built, while a section or scene change replaces it.
// One of those two flags is enough.
TEST(SettingsNavigation, ThePageIsRebuiltForAnotherSectionOrSceneNotForATab) {
    EXPECT_TRUE((NavigationChange{true, false, false}).rebuildsPage());
    EXPECT_TRUE((NavigationChange{false, false, true}).rebuildsPage());
    EXPECT_FALSE((NavigationChange{false, true, false}).rebuildsPage());
}

} // namespace
