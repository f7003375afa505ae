// Launch at login through the model: the one-time default at launch with its flag, the internal build that
// leaves the item alone, switching it on and off, and the published state that mirrors the system's.
#include "model_fixture.h"
#include "platform/bundle_info.h"
#include "platform/files.h"
#include "platform/login_item.h"
#include "platform/user_defaults.h"

#include <string>

namespace {

using modeltest::ModelTest;
using platform::LoginItemStatus;

// Runs the model's login-item calls against a simulated system item, with in-memory user defaults
// and a bundle information file written by the test. The launch call reads the build kind, the
// stored flag and the item's status to decide whether to register, and then publishes the state.
// Calling it twice in one test stands for two launches, since the flag in the defaults carries
// over between them. Other tests switch the item by hand or change it behind the model's back and
// refresh.
constexpr const char* kFlag = "loginDefaultEnabledV1";

class LaunchAtLogin : public ModelTest {
  protected:
    // The member initializers run before this body, so the in-memory defaults are already standard
    // when start() builds the model. The empty bundle information also has to be in place by then.
    LaunchAtLogin() {
        bundleInfo("{}");
        start();
    }
    // Both overrides are process-wide, so they are put back here to keep later tests from seeing
    // this one's defaults or bundle file.
    ~LaunchAtLogin() override {
        platform::BundleInfo::setOverride(std::nullopt);
        platform::UserDefaults::setStandard(previousDefaults_);
    }
    // The application bundle's information properties, as JSON.
    void bundleInfo(const std::string& json) {
        platform::writeFileAtomically(folder.path() / "Info.json", json);
        platform::BundleInfo::setOverride(folder.path() / "Info.json");
    }
    // Reads through the defaults member, so a test that installs new defaults must replace the
    // member too, or this would report the old store.
    bool flag() const { return defaults->boolForKey(kFlag); }
    bool enabled() const { return model->loginEnabled; }
    bool needsApproval() const { return model->loginNeedsApproval; }
    // Gives an empty string when there is no error; tests that expect none check has_value()
    // instead.
    std::string error() const { return model->errorMessage->value_or(""); }

    std::shared_ptr<platform::MemoryUserDefaults> defaults = std::make_shared<platform::MemoryUserDefaults>();

  private:
    // Installs the in-memory defaults and keeps the ones they replace. It must stay declared after
    // defaults, since members are initialized in declaration order and this one passes defaults
    // on.
    std::shared_ptr<platform::UserDefaults> previousDefaults_ = platform::UserDefaults::setStandard(defaults);
};

TEST_F(LaunchAtLogin, TheFirstLaunchSwitchesItOnOnceAndALaterLaunchLeavesTheUsersChoice) {
    model->configureLoginOnLaunch();
    EXPECT_EQ(desktop->loginRegistrations(), 1u);
    EXPECT_EQ(desktop->loginItemStatus(), LoginItemStatus::enabled);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(enabled());
    EXPECT_FALSE(needsApproval());

    // Switching off leaves the flag set. The next launch call finds it and registers nothing, so
    // the count stays at 1.
    model->setLogin(false); // the user switches it off
    EXPECT_FALSE(enabled());
    model->configureLoginOnLaunch(); // the next launch
    EXPECT_EQ(desktop->loginRegistrations(), 1u) << "never switched on again";
    EXPECT_EQ(desktop->loginItemStatus(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(model->errorMessage->has_value());
}

// Status found at launch -> what is registered, whether the flag is set, and the published state.
struct LaunchCase {
    const char* name;
    LoginItemStatus found;
    std::size_t registrations;
    bool flag;
    // An item awaiting approval counts as enabled as well, so both published values are true for
    // it.
    bool enabled;
    bool needsApproval;
};

class LaunchStatus : public LaunchAtLogin, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchStatus, OnlyAnUnregisteredItemIsRegistered) {
    const LaunchCase& c = GetParam();
    // The model has already started in the fixture's constructor, so the launch call below has to
    // read this status afresh.
    desktop->setLoginItemStatus(c.found);
    model->configureLoginOnLaunch();
    EXPECT_EQ(desktop->loginRegistrations(), c.registrations);
    EXPECT_EQ(flag(), c.flag);
    EXPECT_EQ(enabled(), c.enabled);
    EXPECT_EQ(needsApproval(), c.needsApproval);
    EXPECT_FALSE(model->errorMessage->has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchStatus,
    ::testing::Values(LaunchCase{"NotRegistered", LoginItemStatus::notRegistered, 1, true, true, false},
                      LaunchCase{"AlreadyEnabled", LoginItemStatus::enabled, 0, true, true, false},
                      LaunchCase{"AwaitingApproval", LoginItemStatus::requiresApproval, 0, true, true, true},
                      // The next launch tries again.
                      LaunchCase{"NotFound", LoginItemStatus::notFound, 0, false, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LaunchAtLogin, ARegistrationThatNeedsApprovalIsPublishedAsSuch) {
    // Registration itself succeeds here but leaves the item waiting for the user, which is enough
    // for the flag to be set.
    desktop->setStatusAfterRegister(LoginItemStatus::requiresApproval);
    model->configureLoginOnLaunch();
    EXPECT_TRUE(flag());
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(needsApproval());
}

TEST_F(LaunchAtLogin, ARefusedRegistrationAtLaunchShowsItsTextAndTriesAgainNextTime) {
    desktop->failNextLoginRegistration("操作不被允许");
    model->configureLoginOnLaunch();
    // The system's reason is placed between the launch prefix and a hint to retry in the settings;
    // a refusal of setLogin uses another prefix and has no hint.
    EXPECT_EQ(error(), "默认开启开机启动失败：操作不被允许。可在通用设置中重试。");
    EXPECT_FALSE(flag());
    EXPECT_FALSE(enabled());

    model->configureLoginOnLaunch(); // the next launch
    // The refused attempt counts too: one refusal and one success make 2.
    EXPECT_EQ(desktop->loginRegistrations(), 2u);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(enabled());
}

// The item is unregistered here, so the flag alone is what holds the registration back.
TEST_F(LaunchAtLogin, AFlagSetEarlierRegistersNothing) {
    defaults->setBool(true, kFlag);
    model->configureLoginOnLaunch();
    EXPECT_EQ(desktop->loginRegistrations(), 0u);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(enabled());
}

TEST_F(LaunchAtLogin, AnInternalBuildOnlyReadsTheState) {
    // Awaiting approval differs from the initial state, so the two published values below show
    // that the status was read even though nothing was registered.
    bundleInfo(R"({"BrevalyInternalBeta": true})");
    desktop->setLoginItemStatus(LoginItemStatus::requiresApproval);
    model->configureLoginOnLaunch();
    EXPECT_EQ(desktop->loginRegistrations(), 0u);
    EXPECT_FALSE(flag());
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(needsApproval());

    // Only the Bool true marks an internal build.
    for (const char* info : {R"({"BrevalyInternalBeta": "true"})", R"({"BrevalyInternalBeta": false})"}) {
        bundleInfo(info);
        // Resets the status for each round: the internal launch left it at requiresApproval and
        // the first round leaves it enabled, and neither would be registered.
        desktop->setLoginItemStatus(LoginItemStatus::notRegistered);
        model->configureLoginOnLaunch();
        EXPECT_TRUE(flag()) << info;
        // The round has set the flag, which would stop the next one from registering. Fresh
        // defaults clear it, and the fixture still restores the ones saved at construction.
        defaults = std::make_shared<platform::MemoryUserDefaults>();
        platform::UserDefaults::setStandard(defaults);
    }
    // One registration for each of the two rounds and none from the internal launch before them.
    EXPECT_EQ(desktop->loginRegistrations(), 2u);
}

TEST_F(LaunchAtLogin, SwitchingFollowsTheSystemAndARefusalShowsItsText) {
    model->setLogin(true);
    EXPECT_TRUE(enabled());
    EXPECT_FALSE(model->errorMessage->has_value());

    desktop->failNextLoginUnregistration("需要管理员权限");
    model->setLogin(false);
    EXPECT_EQ(error(), "修改开机启动失败：需要管理员权限");
    // After a refusal the published state comes from the system, not from the requested value, so
    // it stays on.
    EXPECT_TRUE(enabled()) << "still what the system reports";

    // The injected refusal covers one call, so the same request now succeeds.
    model->setLogin(false);
    EXPECT_FALSE(enabled());
    desktop->failNextLoginRegistration("操作不被允许");
    model->setLogin(true);
    EXPECT_EQ(error(), "修改开机启动失败：操作不被允许");
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(flag()) << "switching by hand is not the launch default";
}

TEST_F(LaunchAtLogin, RefreshingMirrorsAChangeMadeInTheSystemSettings) {
    // Drains the changes left over from starting the model, so that the next flush shows what the
    // refresh alone published.
    model->flushChanges();
    model->refreshLogin();
    EXPECT_TRUE(model->flushChanges().empty()) << "unchanged values are not published again";

    desktop->setLoginItemStatus(LoginItemStatus::requiresApproval);
    model->refreshLogin();
    EXPECT_EQ(model->flushChanges(),
              (std::vector<ModelField>{ModelField::loginEnabled, ModelField::loginNeedsApproval}));
    // An item that is not found is published as neither enabled nor awaiting approval, so both
    // values drop back to false.
    desktop->setLoginItemStatus(LoginItemStatus::notFound);
    model->refreshLogin();
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(needsApproval());
}

} // namespace
