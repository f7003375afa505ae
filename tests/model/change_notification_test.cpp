// The observable shape: one notification per main-queue turn, listing in declaration order the published
// fields whose value changed; equal assignments and changes undone within the turn notify nothing.
#include "model_fixture.h"
#include "platform/files.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

class NotificationTest : public ModelTest {
  protected:
    // The observer is added after `start` has returned and collects each notification as its own
    // list, so a test can check both how many came and what each contained.
    AppModel& watched() {
        AppModel& m = start(false);
        m.addObserver([this](const std::vector<ModelField>& fields) { notified.push_back(fields); });
        return m;
    }
    std::vector<std::vector<ModelField>> notified;
};

TEST_F(NotificationTest, OneNotificationPerTurnListsTheChangedFieldsInOrder) {
    AppModel& m = watched();
    // Assigned in a different order from the one expected below, so a notification that merely
    // followed the order of assignment would fail.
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
    // The model's own count must be zero too, so no empty notification was sent or counted.
    EXPECT_EQ(m.changeNotificationCount(), 0u);

    m.inputMuted = true;
    pump();
    // This is a later turn, so the comparison is with the value already notified and not with the
    // one from the start of the test.
    m.inputMuted = true;
    pump();
    EXPECT_EQ(notified, (std::vector<std::vector<ModelField>>{{ModelField::inputMuted}}));
}

AppLevel levelAt(float volume) {
    AppLevel level;
    level.volume = volume;
    return level;
}

// One application's level stored as a part of the document, alone or mixed with changes of the whole.
TEST_F(NotificationTest, PartsOfTheDocumentNotifyAsWholeChangesDo) {
    auto setLevel = [](AppModel& m, const std::string& id, std::optional<float> volume) {
        // The entry is addressed by the name of its part, a function that finds the map, and its
        // key. An empty optional removes the entry, which is how a case undoes an addition.
        m.preferences.setEntry(
            "apps", [](auto& p) { return &p.apps; }, id,
            volume ? std::optional(levelAt(*volume)) : std::nullopt);
    };
    // `after` is the complete map at the end of the turn, so an entry that is left behind or lost
    // fails as well as a wrong volume.
    const struct {
        const char* name;
        std::function<void(AppModel&)> turn;
        bool notifies;
        std::map<std::string, float> after; // volumes by application
    } cases[] = {
        {"one part",
         [&](AppModel& m) { setLevel(m, kMusic, 0.5f); },
         true,
         {{kMusic, 0.5f}, {"com.example.kept", 0.3f}}},
        {"the value it has",
         [&](AppModel& m) { setLevel(m, "com.example.kept", 0.3f); },
         false,
         {{"com.example.kept", 0.3f}}},
        {"changed and back",
         [&](AppModel& m) {
             setLevel(m, "com.example.kept", 0.9f);
             setLevel(m, "com.example.kept", 0.3f);
         },
         false,
         {{"com.example.kept", 0.3f}}},
        {"added and removed",
         [&](AppModel& m) {
             setLevel(m, kMusic, 0.5f);
             setLevel(m, kMusic, std::nullopt);
         },
         false,
         {{"com.example.kept", 0.3f}}},
        {"a part, then the whole undoing it",
         [&](AppModel& m) {
             setLevel(m, kMusic, 0.5f);
             // The whole document is edited after one of its parts. The comparison must still
             // reach back to the start of the turn; measured from the part's change, the erased
             // entry would look like a difference.
             m.preferences.edit().apps.erase(kMusic);
         },
         false,
         {{"com.example.kept", 0.3f}}},
        {"a part, then the whole keeping it",
         [&](AppModel& m) {
             setLevel(m, kMusic, 0.5f);
             m.preferences.edit().apps.erase("com.example.kept");
             // The entry is erased and made anew with the same volume and defaults elsewhere, so
             // it equals the one it replaces. Only the music's new entry is left as a change.
             m.preferences.edit().apps["com.example.kept"].volume = 0.3f;
         },
         true,
         {{kMusic, 0.5f}, {"com.example.kept", 0.3f}}},
        {"a part, then the whole changing another",
         [&](AppModel& m) {
             setLevel(m, kMusic, 0.5f);
             setLevel(m, kMusic, std::nullopt);
             // The two parts cancel each other, so the notification here comes from
             // `processingEnabled` alone, which the expected volumes do not show.
             m.preferences.edit().processingEnabled = false;
         },
         true,
         {{"com.example.kept", 0.3f}}},
        {"the whole, then a part undoing it",
         [&](AppModel& m) {
             m.preferences.edit().apps[kMusic].volume = 0.5f;
             // The opposite order: a part removes what an edit of the whole added, and the turn
             // ends where it began.
             setLevel(m, kMusic, std::nullopt);
         },
         false,
         {{"com.example.kept", 0.3f}}},
        {"two parts",
         [&](AppModel& m) {
             setLevel(m, kMusic, 0.5f);
             setLevel(m, "com.example.kept", 0.1f);
         },
         true,
         {{kMusic, 0.5f}, {"com.example.kept", 0.1f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModel& m = watched();
        m.preferences.edit().apps["com.example.kept"].volume = 0.3f;
        // The starting entry gets a turn of its own, and its notification is dropped, so each case
        // is measured against a document that already holds 0.3.
        pump();
        notified.clear();
        c.turn(m);
        pump();
        EXPECT_EQ(notified, c.notifies ? std::vector<std::vector<ModelField>>{{ModelField::preferences}}
                                       : std::vector<std::vector<ModelField>>{});
        std::map<std::string, float> volumes;
        for (const auto& [id, level] : m.preferences->apps)
            volumes[id] = level.volume;
        EXPECT_EQ(volumes, c.after);
        // The next turn starts from this one's end.
        notified.clear();
        // An edit that changes nothing makes the model compare again. If it still held the values
        // from before the case, the old difference would be notified a second time.
        m.preferences.edit();
        pump();
        EXPECT_TRUE(notified.empty());
        // Each case starts its own model through `watched`, so this one is released first.
        model.reset();
    }
}

// A slider tick changes one level: one notification per turn, none when the level is already stored.
TEST_F(ModelTest, AnApplicationVolumeTickNotifiesThePreferencesOncePerTurn) {
    AppModel& m = start();
    pump();
    std::vector<std::vector<ModelField>> notified;
    m.addObserver([&](const std::vector<ModelField>& fields) { notified.push_back(fields); });
    for (float volume : {0.4f, 0.5f, 0.6f})
        m.setAppVolume(kMusic, volume);
    pump();
    ASSERT_FALSE(notified.empty());
    // A tick may publish other fields as well, so only the notifications that contain the
    // preferences are counted: three ticks in one turn must give one.
    EXPECT_EQ(std::count_if(notified.begin(), notified.end(),
                            [](const auto& fields) {
                                return std::count(fields.begin(), fields.end(), ModelField::preferences) > 0;
                            }),
              1);
    notified.clear();
    // 0.6 is the last of the three ticks and therefore the stored level. Other fields may still
    // notify, so only the preferences must be absent.
    m.setAppVolume(kMusic, 0.6f);
    pump();
    for (const auto& fields : notified)
        EXPECT_EQ(std::count(fields.begin(), fields.end(), ModelField::preferences), 0);
}

TEST_F(NotificationTest, AModelGoneBeforeItsTasksRunLeavesThemInert) {
    AppModel& m = watched();
    m.systemVolume = 0.2f;
    m.showTransientNotice("已应用场景 · 工作");
    m.save();
    // Three pieces of delayed work are outstanding at this point. Each must find the model gone
    // and do nothing when the clock passes its time.
    model.reset();
    advance(5); // the notification, the notice's expiry and the save hold the model weakly
    EXPECT_TRUE(notified.empty());
}

TEST_F(ModelTest, DroppingAModelWithAPendingSaveWritesIt) {
    AppModel& m = start();
    m.preferences.edit().apps[kMusic].volume = 0.25f;
    m.save();
    // Neither a pump nor an advance follows `save`, so the delayed write has not had its turn;
    // releasing the model has to do it.
    model.reset();
    // Read back from the file itself, since the model that held the value no longer exists.
    EXPECT_FLOAT_EQ(PreferencesStore::decode(platform::readFile(settingsFile())).apps.at(kMusic).volume,
                    0.25f);
}

} // namespace
