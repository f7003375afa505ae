// The navigation as QML sees it: a step shows on the next Qt turn, one change per turn, a scan request when
// a turn brings the devices section, and the page area's rebuild count.
#include "support/qt_test_support.h"
#include "ui/settings/settings_navigator.h"

#include <QSignalSpy>

namespace {

using ui::SettingsNavigator;

// The navigator publishes on a later event loop turn, so these tests run processQtEvents() between
// a step and the checks on what it shows.
class SettingsNavigatorTest : public support::QtTest {};

// Two steps in one turn must come out as one signal and one rebuild, with the published values all
// moving together.
TEST_F(SettingsNavigatorTest, AStepShowsOnTheNextTurnWithOneChange) {
    SettingsNavigator navigator;
    QSignalSpy changed(&navigator, &SettingsNavigator::changed);
    QSignalSpy scans(&navigator, &SettingsNavigator::scanRequested);
    EXPECT_EQ(navigator.headerTitle(), "通用");
    EXPECT_EQ(navigator.sectionTitles().size(), 6);
    EXPECT_EQ(navigator.deviceTabTitles().front(), "显示的设备");

    // Indexes follow the sidebar order from zero, so 3 is scenes.
    navigator.selectSection(3);
    navigator.openScene("A");
    // Two views exist until the turn ends: section() still gives the published 0, while
    // navigation() already holds the step. Code that needs the current position before then has to
    // read navigation().
    EXPECT_EQ(navigator.section(), 0) << "not inside the handler";
    EXPECT_EQ(navigator.navigation().sceneID(), "A") << "the step itself is taken";
    support::processQtEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(navigator.section(), 3);
    EXPECT_EQ(navigator.sceneID(), "A");
    EXPECT_TRUE(navigator.showsScene());
    EXPECT_EQ(navigator.headerTitle(), "场景详情");
    EXPECT_TRUE(navigator.backButton());
    // The count rises by one per turn that rebuilds, not per step: the section and the scene both
    // changed, but the page is rebuilt once.
    EXPECT_EQ(navigator.pageGeneration(), 1);
    EXPECT_EQ(scans.count(), 0);

    navigator.closeScene();
    support::processQtEvents();
    EXPECT_EQ(navigator.headerTitle(), "场景");
    EXPECT_EQ(navigator.pageGeneration(), 2);
}

TEST_F(SettingsNavigatorTest, DevicesAskForOneScanTabsNeitherScanNorRebuild) {
    SettingsNavigator navigator;
    QSignalSpy scans(&navigator, &SettingsNavigator::scanRequested);
    navigator.selectSection(2);
    support::processQtEvents();
    EXPECT_EQ(scans.count(), 1);
    // Stored after the arrival on devices, which is itself a rebuild, so the tab change is
    // measured alone.
    const int generation = navigator.pageGeneration();
    navigator.selectDeviceTab(3);
    support::processQtEvents();
    EXPECT_EQ(navigator.deviceTab(), 3);
    EXPECT_EQ(navigator.pageGeneration(), generation);
    EXPECT_EQ(scans.count(), 1);

    // There and back within one turn: nothing changed, nothing to scan.
    QSignalSpy changed(&navigator, &SettingsNavigator::changed);
    // The turn compares its end with what was last published. Devices to general and back to
    // devices ends where it began, so there is no signal and no scan, although both steps were
    // taken.
    navigator.selectSection(0);
    navigator.selectSection(2);
    support::processQtEvents();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(scans.count(), 1);

    // Leaving is published in a turn of its own. Without that turn the return to devices would
    // cancel out and ask for no scan.
    navigator.selectSection(0);
    support::processQtEvents();
    navigator.openProtectionSettings();
    support::processQtEvents();
    EXPECT_EQ(scans.count(), 2);
    EXPECT_EQ(navigator.deviceTab(), 3);

    navigator.open(ui::SettingsSection::general, ui::DeviceSettingsTab::favorites);
    support::processQtEvents();
    EXPECT_EQ(navigator.section(), 0);
    EXPECT_EQ(navigator.deviceTab(), 0);
}

TEST_F(SettingsNavigatorTest, AnIndexThatNamesNothingIsRefusedWithAWarning) {
    SettingsNavigator navigator;
    // The refused indexes are meant to warn, so the failure on Qt warnings is switched off before
    // the first of them.
    failOnQtWarnings = false;
    // With six sections the last valid index is 5, so 6 is the first one past the end; -1 covers
    // the lower bound for tabs.
    navigator.selectSection(6);
    navigator.selectDeviceTab(-1);
    support::processQtEvents();
    // One warning per refused call, and the section stays where it was instead of moving to the
    // nearest valid index.
    EXPECT_EQ(support::qtWarnings().size(), 2u);
    EXPECT_EQ(navigator.section(), 0);
    support::clearQtWarnings();
}

} // namespace
