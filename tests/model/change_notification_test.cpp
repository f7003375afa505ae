// The observable shape: one notification per main-queue turn, listing in declaration order the published
// fields whose value changed; equal assignments and changes undone within the turn notify nothing.
#include "model_fixture.h"
#include "platform/files.h"

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

class NotificationTest : public ModelTest {
  protected:
    AppModel& watched() {
        AppModel& m = start(false);
        m.addObserver([this](const std::vector<ModelField>& fields) { notified.push_back(fields); });
        return m;
    }
    std::vector<std::vector<ModelField>> notified;
};

TEST_F(NotificationTest, OneNotificationPerTurnListsTheChangedFieldsInOrder) {
    AppModel& m = watched();
    m.errorMessage = "保存设置失败：磁盘已满";
    m.systemVolume = 0.4f;
    m.preferences.edit().apps[kMusic].volume = 0.5f;
    m.transientNotice = "已应用场景 · 工作";
    EXPECT_TRUE(notified.empty()) << "sent at the end of the turn";
    pump();
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], (std::vector<ModelField>{ModelField::transientNotice, ModelField::systemVolume,
                                                    ModelField::preferences, ModelField::errorMessage}));
}

TEST_F(NotificationTest, EqualValuesAndUndoneChangesNotifyNothing) {
    AppModel& m = watched();
    m.systemVolume = 1.0f;             // the value it has
    m.preferences.edit();              // an edit that changes nothing
    m.soloAppID = std::string(kMusic); // changed and ...
    m.soloAppID = std::nullopt;        // ... back within the turn
    pump();
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(m.changeNotificationCount(), 0u);

    m.inputMuted = true;
    pump();
    m.inputMuted = true;
    pump();
    EXPECT_EQ(notified, (std::vector<std::vector<ModelField>>{{ModelField::inputMuted}}));
}

TEST_F(NotificationTest, AModelGoneBeforeItsTasksRunLeavesThemInert) {
    AppModel& m = watched();
    m.systemVolume = 0.2f;
    m.showTransientNotice("已应用场景 · 工作");
    m.save();
    model.reset();
    advance(5); // the notification, the notice's expiry and the save hold the model weakly
    EXPECT_TRUE(notified.empty());
}

TEST_F(ModelTest, DroppingAModelWithAPendingSaveWritesIt) {
    AppModel& m = start();
    m.preferences.edit().apps[kMusic].volume = 0.25f;
    m.save();
    model.reset();
    EXPECT_FLOAT_EQ(PreferencesStore::decode(platform::readFile(settingsFile())).apps.at(kMusic).volume,
                    0.25f);
}

} // namespace
