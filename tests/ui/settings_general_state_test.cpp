// What the general page shows, read from the model.
#include "model/model_fixture.h"
#include "ui/settings/settings_general_state.h"

namespace {

using ui::GeneralPageState;

class SettingsGeneralState : public modeltest::ModelTest {};

TEST_F(SettingsGeneralState, DefaultsWithoutAnAdvancedRecord) {
    start(false);
    const GeneralPageState state = GeneralPageState::of(*model);
    // The values stand for processing, remembering apps, remembering devices, protection, login,
    // login approval and scroll volume, in that order. Scroll volume is on even though no advanced
    // record holds it.
    EXPECT_EQ(state, (GeneralPageState{true, true, true, false, false, false, true}));
}

// A row changes one setting from the defaults and compares the whole state, so a switch wired to
// another field's value fails too.
TEST_F(SettingsGeneralState, EachSwitchShowsItsOwnField) {
    start(false);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they receive the
        // model as an argument.
        void (*change)(AppModel&);
        GeneralPageState expected;
    };
    const Case cases[] = {
        {"processing off",
         [](AppModel& m) { m.preferences.edit().processingEnabled = false; },
         {false, true, true, false, false, false, true}},
        {"remember apps off",
         [](AppModel& m) { m.preferences.edit().rememberApps = false; },
         {true, false, true, false, false, false, true}},
        {"remember devices off",
         [](AppModel& m) { m.preferences.edit().rememberDevices = false; },
         {true, true, false, false, false, false, true}},
        {"protection on",
         [](AppModel& m) {
             // The defaults have no advanced record, so the row builds one and stores it whole.
             // The other switches must not move just because the record now exists.
             AdvancedPreferences advanced;
             advanced.protection = DisconnectProtection();
             advanced.protection->enabled = true;
             m.preferences.edit().advanced = advanced;
         },
         {true, true, true, true, false, false, true}},
        {"login enabled",
         [](AppModel& m) { m.loginEnabled = true; },
         {true, true, true, false, true, false, true}},
        {"login awaiting approval",
         [](AppModel& m) {
             // Approval is tested together with enabled, and both must show: waiting for approval
             // does not turn the login switch off.
             m.loginEnabled = true;
             m.loginNeedsApproval = true;
         },
         {true, true, true, false, true, true, true}},
        {"scroll off",
         [](AppModel& m) {
             AdvancedPreferences advanced;
             advanced.interface.scrollVolume = false;
             m.preferences.edit().advanced = advanced;
         },
         {true, true, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from defaults again. The two login flags live on the model and not in
        // the preferences, so replacing the preferences would leave them set from an earlier row.
        model->preferences = Preferences();
        model->loginEnabled = false;
        model->loginNeedsApproval = false;
        c.change(*model);
        EXPECT_EQ(GeneralPageState::of(*model), c.expected);
    }
}

} // namespace
