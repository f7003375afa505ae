// The settings pages' QML objects: a model turn reaches them on the next Qt turn, they notify only when
// what the page shows changed, and each invokable makes its one model call.
#include "look_fixture.h"
#include "ui/settings/settings_appearance_pages.h"
#include "ui/settings/settings_general_page.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

namespace {

using looktest::LookTest;

// These tests drive real page objects over a running model: start() comes first, then the page is
// built on *model, and settle() lets a change travel from the model to the page. The helpers reach
// the advanced record, which is optional and can be absent until something is written to it.
class SettingsPageObjects : public LookTest {
  protected:
    // Creates the advanced record when there is none, so the dereference below is valid. The
    // returned reference points into the model's own preferences, so use it in the same statement
    // and call this again for the next edit.
    InterfaceSettings& interface() {
        auto& prefs = model->preferences.edit();
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        return prefs.advanced->interface;
    }
    // Returns a copy, so a test can keep one from before an action and compare it afterwards. An
    // empty result means no advanced record exists yet.
    std::optional<AdvancedPreferences> advanced() const { return model->preferences->advanced; }
    int interfaceChanges = 0;
    // The counter stays at 0 unless a test calls this, so call it before the action whose
    // callbacks are to be counted.
    void countInterfaceChanges() {
        model->onInterfaceChanged = [this] { ++interfaceChanges; };
    }
};

TEST_F(SettingsPageObjects, AModelTurnReachesThePageOnTheNextQtTurnAndOnlyRealChangesNotify) {
    start();
    ui::GeneralPage page(*model);
    QSignalSpy changed(&page, &ui::GeneralPage::changed);

    model->preferences.edit().rememberDevices = false;
    // Runs the model's turn without Qt's events. The page still answers with the old value here;
    // it takes processQtEvents() for the signal and the new value to appear together.
    time.pump();
    EXPECT_EQ(changed.count(), 0) << "not inside the model's notification";
    EXPECT_TRUE(page.rememberDevices());
    support::processQtEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(page.rememberDevices());

    // A field the page does not read, and a preferences change that leaves the page as it was.
    model->systemVolume = 0.25f;
    // Each of the two irrelevant changes gets its own turn, so a needless signal from either one
    // would raise the count.
    settle();
    interface().compact = true;
    settle();
    EXPECT_EQ(changed.count(), 1);
    // Still 1 after three model changes: the turns that left the page as it was are not counted as
    // applied.
    EXPECT_EQ(page.appliedTurns(), 1u);

    model->loginNeedsApproval = true;
    model->loginEnabled = true;
    settle();
    EXPECT_EQ(changed.count(), 2) << "two fields, one turn";
    EXPECT_TRUE(page.showsLoginApproval());
}

TEST_F(SettingsPageObjects, TheGeneralPagesSwitchesWriteThroughTheModel) {
    start();
    ui::GeneralPage page(*model);
    page.setRememberApps(false);
    page.setRememberDevices(false);
    page.setScrollVolume(false);
    page.setProcessing(false);
    settle();
    EXPECT_FALSE(page.rememberApps());
    EXPECT_FALSE(page.rememberDevices());
    EXPECT_FALSE(page.scrollVolume());
    EXPECT_FALSE(page.processingEnabled());
    // The file is read only after the clock has moved on. A second store on the same path shows
    // what reached the disk, not what the model holds in memory.
    time.advance(1);
    const Preferences saved = PreferencesStore(folder.path() / "settings.json").load();
    EXPECT_FALSE(saved.rememberApps);
    EXPECT_FALSE(saved.rememberDevices);
    // Scroll volume is stored in the optional advanced record, so the record must exist before the
    // next line dereferences it.
    ASSERT_TRUE(saved.advanced.has_value());
    EXPECT_FALSE(saved.advanced->interface.scrollVolume);

    page.setProtectionEnabled(true);
    settle();
    EXPECT_TRUE(page.protectionEnabled());
    EXPECT_TRUE(model->protectionSettings().enabled);
}

TEST_F(SettingsPageObjects, AControlThatHidesItselfKeepsItsStateUntilTheNextTurn) {
    start();
    ui::InterfaceOptionsPage page(*model);
    // The HUD has to start switched on, otherwise switching it off would prove nothing.
    ASSERT_TRUE(page.hudEnabled());
    page.setHudEnabled(false);
    EXPECT_TRUE(page.hudEnabled()) << "not inside the handler";
    settle();
    EXPECT_FALSE(page.hudEnabled());
    EXPECT_FALSE(model->effectiveAdvanced().interface.hudEnabled);
}

TEST_F(SettingsPageObjects, MenusShowTheStoredValueLenientlyAndReChoosingWritesNothing) {
    start();
    countInterfaceChanges();
    // No menu item stands for "middle". The title falls back to the first entry while the checked
    // index is -1, so the menu shows a usable text without ticking a choice that is not stored.
    // The value is written past the page, and the counts below expect no callback for it.
    interface().hudPosition = "middle";
    settle();
    ui::InterfaceOptionsPage page(*model);
    EXPECT_EQ(page.hudPositionTitle(), "屏幕底部");
    EXPECT_EQ(page.hudPositionChecked(), -1);
    EXPECT_EQ(page.hudPositionTitles(), (QStringList{"屏幕底部", "屏幕顶部", "屏幕中央"}));
    EXPECT_EQ(page.hudStyleTitles(), (QStringList{"毛玻璃", "深色"}));

    page.chooseHudPosition(1);
    settle();
    EXPECT_EQ(model->effectiveAdvanced().interface.hudPosition, "top");
    EXPECT_EQ(page.hudPositionChecked(), 1);
    EXPECT_EQ(interfaceChanges, 1);
    // Position 1 was stored a moment ago and style 0 is the starting one, so both calls repeat the
    // current choice and the count stays at 1.
    page.chooseHudPosition(1);
    page.chooseHudStyle(0);
    settle();
    EXPECT_EQ(interfaceChanges, 1) << "the current choices again";
    page.chooseHudStyle(1);
    settle();
    EXPECT_EQ(page.hudStyleTitle(), "深色");
    EXPECT_EQ(interfaceChanges, 2);

    // The next two calls are meant to warn, so warnings must stop failing the test first. With
    // three positions the valid indexes are 0 to 2, which makes 3 the first one past the end; -1
    // covers the lower side. Each call gives one warning and changes nothing.
    failOnQtWarnings = false;
    page.chooseHudPosition(3);
    page.chooseHudStyle(-1);
    settle();
    EXPECT_EQ(support::qtWarnings().size(), 2u);
    EXPECT_EQ(interfaceChanges, 2);
    support::clearQtWarnings();
}

TEST_F(SettingsPageObjects, SwatchesAlwaysWriteTheSelectedIconStyleNeverDensityIsClamped) {
    start();
    countInterfaceChanges();
    ui::AppearanceOptionsPage page(*model);
    EXPECT_EQ(page.themeIndex(), 0);
    EXPECT_EQ(page.iconStyleIndex(), 0);
    EXPECT_EQ(page.densityAccessibleValue(), "35%");
    EXPECT_EQ(page.themeAccessibleNames().front(), "经典灰绿主题");
    EXPECT_EQ(page.iconStyleAccessibleNames().back(), "设备图标，经典");
    EXPECT_EQ(page.selectionValue(true), "已选择");

    // The record may still be absent here. Comparing the whole optional also catches a call that
    // merely creates a record full of defaults.
    const std::optional<AdvancedPreferences> before = advanced();
    page.chooseIconStyle(0);
    settle();
    EXPECT_EQ(advanced(), before) << "the selected style writes nothing";
    EXPECT_EQ(interfaceChanges, 0);
    page.chooseTheme(0);
    settle();
    ASSERT_TRUE(advanced().has_value());
    EXPECT_EQ(advanced()->interface.themeID, "classic") << "the current theme is written";
    EXPECT_EQ(interfaceChanges, 0) << "the theme setter does not call the interface callback";

    page.chooseIconStyle(1);
    settle();
    EXPECT_EQ(advanced()->interface.deviceIconStyleID, "classic");
    EXPECT_EQ(page.iconStyleIndex(), 1);
    EXPECT_EQ(interfaceChanges, 1);

    // Two choices within one turn: the second must not overwrite the first, although the page has
    // not yet caught up with either.
    page.chooseTheme(2);
    page.chooseMode(2);
    settle();
    EXPECT_EQ(page.themeIndex(), 2);
    EXPECT_EQ(page.modeIndex(), 2);
    EXPECT_EQ(advanced()->interface.appearanceMode, "dark");

    struct Case {
        double set;
        double stored;
        QString spoken;
    };
    // 0.125 is exact in binary, so 12.5 percent is a true half and is spoken as 13%, while the
    // stored value stays unrounded. 1.7 and -0.2 are clamped to the ends of 0 to 1. NaN has no
    // nearest end and becomes the default 0.35.
    const Case cases[] = {{0.125, 0.125, "13%"},
                          {1.7, 1.0, "100%"},
                          {-0.2, 0.0, "0%"},
                          {std::numeric_limits<double>::quiet_NaN(), 0.35, "35%"}};
    for (const Case& c : cases) {
        page.setDensity(c.set);
        settle();
        EXPECT_EQ(advanced()->interface.panelGlassDensity, c.stored) << c.set;
        EXPECT_EQ(page.densityAccessibleValue(), c.spoken) << c.set;
    }
    // No settle between the two calls: the restore comes last and must win over the 0.8 set in the
    // same turn.
    page.setDensity(0.8);
    page.restoreDensity();
    settle();
    EXPECT_EQ(page.density(), 0.35);
}

} // namespace
