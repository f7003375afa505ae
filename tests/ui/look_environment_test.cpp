// The stand-ins for the system appearance and the accessibility display options: read from the
// environment's words, set by tests, and one change signal per real change.
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "support/qt_test_support.h"

#include <QSignalSpy>

namespace {

using platform::qt::AccessibilityDisplayOptions;
using platform::qt::AccessibilityOptions;
using platform::qt::SystemAppearance;

TEST(AccessibilityDisplayOptions, ReadsTheEnvironmentsList) {
    struct Case {
        const char* list;
        AccessibilityDisplayOptions expected;
    };
    // The four flags stand in the order reduce transparency, increase contrast, reduce motion,
    // differentiate without colour. The rows show that a space after a comma and an empty entry
    // are accepted, and that unknown words, other capitals or an underscore set nothing.
    const Case cases[] = {
        {"", {}},
        {"increase-contrast", {false, true, false, false}},
        {"reduce-transparency, reduce-motion", {true, false, true, false}},
        {"differentiate-without-color,,increase-contrast", {false, true, false, true}},
        {"Increase-Contrast,blink,reduce_motion", {}},
        {"reduce-transparency,increase-contrast,reduce-motion,differentiate-without-color",
         {true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessibilityDisplayOptions::parse(c.list), c.expected) << c.list;
}

class StandInTest : public support::QtTest {
  protected:
    // Both objects are shared by the whole process, so whatever a test set is undone here, even
    // after a failed expectation.
    ~StandInTest() override {
        SystemAppearance::shared().reset();
        AccessibilityOptions::shared().reset();
    }
};

TEST_F(StandInTest, OneSignalPerRealChange) {
    SystemAppearance& appearance = SystemAppearance::shared();
    // The reset comes before the spy, so putting back leftover state is not counted.
    appearance.reset();
    QSignalSpy appearanceChanged(&appearance, &SystemAppearance::changed);
    // The starting appearance comes from the environment, so the test works with it and its
    // opposite. Setting start again is silent, the first !start signals, the second is silent: one
    // signal, and the reset adds another.
    const bool start = appearance.isDark();
    appearance.setDark(start);
    appearance.setDark(!start);
    appearance.setDark(!start);
    EXPECT_EQ(appearanceChanged.count(), 1);
    appearance.reset();
    EXPECT_EQ(appearance.isDark(), start);
    EXPECT_EQ(appearanceChanged.count(), 2);

    AccessibilityOptions& options = AccessibilityOptions::shared();
    options.reset();
    QSignalSpy optionsChanged(&options, &AccessibilityOptions::changed);
    options.setIncreaseContrast(true);
    options.setIncreaseContrast(true);
    options.setReduceMotion(true);
    // Writing back the current options changes nothing, so only contrast and motion count.
    options.set(options.options());
    EXPECT_EQ(optionsChanged.count(), 2);
    EXPECT_TRUE(options.increaseContrast());
    EXPECT_TRUE(options.reduceMotion());
    EXPECT_FALSE(options.reduceTransparency());
    EXPECT_FALSE(options.differentiateWithoutColor());
}

} // namespace
