// The per-application mixer on fake tap sessions: what each change stores, the order of its save, engine
// retry and reconcile, the values at the volume's entry, and the queries the mixer rows, the route menu
// and the detail page read.
#include "engine/ov_state.h"
#include "model_fixture.h"
#include "platform/files.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using modeltest::audioApp;
using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

constexpr const char* kSpeakersKey = "system:BuiltInSpeakers";
// The form bookmark() gives an id, "audio:" plus the UID. The tests use both this and the
// "system:" form as keys of the boost and equaliser maps, where they are separate entries.
constexpr const char* kSpeakersBookmark = "audio:BuiltInSpeakers";

class MixerTest : public ModelTest {
  protected:
    // Decodes the file itself instead of asking the model, so a test sees what was really written.
    // It is empty while no file exists, which is why callers assert the result before they
    // dereference it.
    std::optional<Preferences> onDisk() const {
        if (!platform::fileExists(settingsFile())) return std::nullopt;
        return PreferencesStore::decode(platform::readFile(settingsFile()));
    }
    // A started model whose first save (the speakers' remembered volume) is written.
    AppModel& started() {
        // Settings a test wants loaded must be written before this call. The pump lets the engine
        // handle the first request, and advancing by the save delay flushes the first save, so a
        // save seen later belongs to the change under test.
        AppModel& m = start();
        pump();
        advance(AppModel::saveDelay);
        return m;
    }
};

// What the main queue and the engine queue hold when reconcile sends its request, relative to before the
// change: the change notification of the turn, the save's delayed task, and the engine's retry task when
// one was asked for first.
struct Order {
    std::size_t queuedAtRequest = 0;
    // Expected to be exactly 1, so a change that reconciled twice would be caught even if the
    // queue count was right.
    std::size_t requests = 0;
};

TEST_F(MixerTest, EachChangeSavesThenRetriesWhereRoutingChangesThenReconciles) {
    struct Case {
        const char* name;
        std::function<void(AppModel&)> change;
        // True where the change must ask the engine to retry a failed session. Volume, mute and
        // equaliser only alter the sound of an existing route, so they leave a failed session
        // alone.
        bool retry;
        // Also receives the model because the solo is read from soloAppID and not from the
        // preferences; the other cases look only at the preferences.
        std::function<bool(const Preferences&, const AppModel&)> stored;
    };
    const std::vector<Case> cases = {
        {"setAppVolume", [](AppModel& m) { m.setAppVolume(kMusic, 0.4f); }, false,
         [](const Preferences& p, const AppModel&) { return p.apps.at(kMusic).volume == 0.4f; }},
        {"toggleAppMute", [](AppModel& m) { m.toggleAppMute(kMusic); }, false,
         [](const Preferences& p, const AppModel&) { return p.apps.at(kMusic).muted; }},
        {"setPlaybackChannel", [](AppModel& m) { m.setPlaybackChannel(PlaybackChannel::left, kMusic); }, true,
         [](const Preferences& p, const AppModel&) {
             return p.apps.at(kMusic).singleEar == PlaybackChannel::left;
         }},
        {"setAppOutput", [](AppModel& m) { m.setAppOutput(kMusic, "audio:USB-Headset"); }, true,
         [](const Preferences& p, const AppModel&) {
             return p.apps.at(kMusic).outputDeviceID == std::optional<std::string>("audio:USB-Headset");
         }},
        {"setAppFallback", [](AppModel& m) { m.setAppFallback(kMusic, true); }, true,
         [](const Preferences& p, const AppModel&) {
             return p.apps.at(kMusic).followSystemWhenOffline == true;
         }},
        {"toggleSolo", [](AppModel& m) { m.toggleSolo(kMusic); }, true,
         [](const Preferences&, const AppModel& m) { return m.soloAppID.get() == kMusic; }},
        {"toggleBoost", [](AppModel& m) { m.toggleBoost(kSpeakersBookmark); }, true,
         [](const Preferences& p, const AppModel&) {
             return p.advanced->boostedOutputs->at(kSpeakersBookmark);
         }},
        {"setEQ",
         [](AppModel& m) {
             DeviceEQ eq;
             eq.enabled = true;
             eq.bands = {3, 0, 0, 0, 0};
             m.setEQ(kSpeakersBookmark, eq);
         },
         false,
         [](const Preferences& p, const AppModel&) {
             return p.advanced->equalizers.at(kSpeakersBookmark).enabled;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The application's session failed: only a retry lets the next request build it at once.
        fakes.failAlways(kMusic, AudioFailure("建立失败", false));
        Preferences stored;
        stored.apps[kMusic].volume = 0.5f;
        DeviceListPreferences catalog;
        catalog.devices = {bookmark("BuiltInSpeakers", true, true), bookmark("USB-Headset", true, true)};
        stored.deviceList = catalog;
        writeSettings(stored);
        AppModel& m = started();
        fakes.clearFailures();
        const std::size_t attempts = fakes.attempts(kMusic).size();
        // The comparisons further down mean something only if the session was tried and failed,
        // leaving nothing live.
        ASSERT_GE(attempts, 1u);
        ASSERT_EQ(fakes.liveCount(), 0u);

        Order order;
        // Taken right before the change, so the start's own tasks drop out of the difference.
        // Volume then counts 2 (notification and save) and an own output counts 3, with the retry
        // on top.
        const std::size_t before = time.dispatcher().pendingCount();
        // Replaces the recorder the fixture installed, so the requests vector does not grow for
        // the rest of this pass. The callback runs inside the change, which lets it see the queue
        // at the moment of the request.
        m.onEngineRequest = [&](const AudioEngine::Request&) {
            order.queuedAtRequest = time.dispatcher().pendingCount() - before;
            ++order.requests;
        };
        c.change(m);
        // Checked before any pump: the request has to be sent by the change itself, not by a task
        // it queued.
        EXPECT_EQ(order.requests, 1u);
        EXPECT_EQ(order.queuedAtRequest, c.retry ? 3u : 2u)
            << "the notification and the save, then the retry, before the request";
        EXPECT_TRUE(c.stored(m.preferences, m));
        pump();
        // Only now does the engine act on the request. With a retry there is one more attempt and
        // one live session; without it the count stays and nothing is live, although building
        // would succeed by now.
        EXPECT_EQ(fakes.attempts(kMusic).size(), attempts + (c.retry ? 1u : 0u));
        EXPECT_EQ(fakes.liveCount(), c.retry ? 1u : 0u);
        advance(AppModel::saveDelay);
        ASSERT_TRUE(onDisk());
        EXPECT_EQ(*onDisk(), m.preferences.get()) << "written 0.35 s later";
        // The next case needs a new model that loads its own settings. The model also has to go
        // before this pass ends, because its callback refers to the local counters.
        model.reset();
        std::filesystem::remove(settingsFile());
    }
}

TEST_F(MixerTest, AnApplicationVolumeIsClampedAtEntryAndNotANumberBecomesOne) {
    AppModel& m = started();
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values and the infinities are clamped to 0..1, so 1.7 and infinity become 1 and -0.2
    // becomes 0. NaN has no nearest bound and is given 1.
    const struct {
        float given, stored;
    } cases[] = {{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 1.0f}, {inf, 1.0f}, {-inf, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Each pass starts unmuted because the volume change of the previous pass cleared the
        // mute, so this toggle mutes every time. The assertion after it guards that assumption.
        m.toggleAppMute(kMusic);
        ASSERT_TRUE(m.level(kMusic).muted);
        // Drops the request the mute caused, so the single one expected below is the volume's.
        requests.clear();
        m.setAppVolume(kMusic, c.given);
        EXPECT_EQ(m.level(kMusic).volume, c.stored);
        EXPECT_FALSE(m.level(kMusic).muted) << "a volume change clears the mute";
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].levels.at(kMusic).volume, c.stored);
        advance(AppModel::saveDelay);
        ASSERT_TRUE(onDisk());
        EXPECT_EQ(onDisk()->apps.at(kMusic).volume, c.stored);
        EXPECT_FALSE(m.errorMessage->has_value());
    }
}

TEST_F(MixerTest, TheFirstChangeStoresTheDefaultLevelWithTheOneFieldChanged) {
    AppModel& m = started();
    EXPECT_EQ(m.level("com.example.new"), AppLevel{});
    EXPECT_EQ(m.effectiveLevel("com.example.new"), AppLevel{});
    m.setPlaybackChannel(PlaybackChannel::right, "com.example.new");
    AppLevel expected;
    expected.singleEar = PlaybackChannel::right;
    // Reading with at() throws if the change made no entry, so this also proves that an
    // application unknown until now gets a record.
    EXPECT_EQ(m.preferences->apps.at("com.example.new"), expected);
    // Going back to stereo keeps the entry and returns it to the default level; the record itself
    // is not erased.
    m.setPlaybackChannel(PlaybackChannel::stereo, "com.example.new");
    EXPECT_EQ(m.preferences->apps.at("com.example.new"), AppLevel{}) << "stereo removes the ear";
    m.setAppOutput("com.example.new", "audio:USB-Headset");
    m.setAppOutput("com.example.new", std::nullopt);
    EXPECT_FALSE(m.level("com.example.new").outputDeviceID);
}

TEST_F(MixerTest, SoloMovesBetweenApplicationsAndClearsOnTheSoloApplication) {
    AppModel& m = started();
    const struct {
        const char* toggled;
        std::optional<std::string> solo;
    } steps[] = {
        {kMusic, kMusic}, {"com.example.browser", "com.example.browser"}, {"com.example.browser", {}}};
    for (const auto& step : steps) {
        requests.clear();
        m.toggleSolo(step.toggled);
        EXPECT_EQ(m.soloAppID.get(), step.solo);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].solo, step.solo);
    }
    m.toggleSolo(kMusic);
    m.setProcessing(false);
    // In the steps above, toggling the soloed application cleared it. Here music must still be the
    // solo afterwards, so a model that carried the solo through the switch-off and then toggled it
    // as usual would fail.
    m.toggleSolo(kMusic);
    EXPECT_EQ(m.soloAppID.get(), kMusic);
    EXPECT_FALSE(requests.back().solo) << "no solo reaches the engine while processing is off";
}

TEST_F(MixerTest, BoostTogglesAndStaysStoredWhenSwitchedOff) {
    AppModel& m = started();
    EXPECT_FALSE(m.boostEnabled(kSpeakersKey)) << "no advanced record";
    m.toggleBoost(kSpeakersKey);
    EXPECT_TRUE(m.boostEnabled(kSpeakersKey));
    EXPECT_TRUE(requests.back().advanced.boostedOutputs->at(kSpeakersKey));
    m.toggleBoost(kSpeakersKey);
    EXPECT_FALSE(m.boostEnabled(kSpeakersKey));
    ASSERT_TRUE(m.preferences->advanced->boostedOutputs->count(kSpeakersKey));
    EXPECT_FALSE(m.preferences->advanced->boostedOutputs->at(kSpeakersKey)) << "present, not removed";
    // A key with no entry reads as off, the same answer as a stored false.
    EXPECT_FALSE(m.boostEnabled("system:Other"));
}

TEST_F(MixerTest, AnEqualiserWithNumbersThatAreNotFiniteIsStoredWithZeroesAndSaves) {
    AppModel& m = started();
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    // Unlike a volume, an infinite band is not clamped to a limit: NaN and both infinities become
    // 0, while the finite 1 and 2 keep their places.
    eq.bands = {1, nan, inf, -inf, 2, 0, 0, 0, 0, 0};
    eq.preamp = nan;
    eq.legacyBands = std::vector<float>{nan, 3, -inf, 0, 0};
    m.setEQ(kSpeakersKey, eq);
    const DeviceEQ& stored = m.preferences->advanced->equalizers.at(kSpeakersKey);
    EXPECT_EQ(stored.bands, (std::vector<float>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
    // The optional still holds a value, 0, and is not emptied.
    EXPECT_EQ(stored.preamp, std::optional<float>(0.0f));
    EXPECT_EQ(stored.legacyBands, (std::vector<float>{0, 3, 0, 0, 0}));
    EXPECT_EQ(requests.back().advanced.equalizers.at(kSpeakersKey), stored);
    advance(AppModel::saveDelay);
    // The message is dereferenced only when the check fails, which is exactly when there is one;
    // GoogleTest does not evaluate streamed operands on success.
    EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
    ASSERT_TRUE(onDisk());
    // NaN never equals itself, so this comparison could not hold if one had survived in the model
    // or in the file.
    EXPECT_EQ(onDisk()->advanced->equalizers.at(kSpeakersKey), stored);
}

TEST_F(MixerTest, AnEqualiserIsStoredIntoTheAdvancedRecordThatIsThere) {
    AppModel& m = started();
    AdvancedPreferences advanced;
    advanced.boostedOutputs = std::map<std::string, bool>{{kSpeakersKey, true}};
    DeviceEQ other;
    other.enabled = true;
    other.bands = {0, 1, 0, 0, 0};
    advanced.equalizers["system:Other"] = other;
    m.preferences.edit().advanced = advanced;
    DeviceEQ eq;
    eq.bands = {2, 0, 0, 0, 0};
    m.setEQ(kSpeakersKey, eq);
    // The expected record is the seeded one plus this single entry, so losing the boost or the
    // equaliser of "system:Other" would show as a difference.
    advanced.equalizers[kSpeakersKey] = eq;
    EXPECT_EQ(m.preferences->advanced, std::optional(advanced)) << "nothing else of the record changes";
    EXPECT_TRUE(requests.back().advanced.boostedOutputs->at(kSpeakersKey));
}

TEST_F(MixerTest, TheMixerListsAudibleOrRememberedOrReportedApplicationsButNoSystemService) {
    AppModel& m = started();
    m.preferences.edit().apps["stored"] = AppLevel{};
    // Each application but the last three has one reason to be listed: sound, a stored level, or
    // an active, pending or failed status. "idle" has a status with nothing set, "quiet" has none,
    // and "service" is both audible and active yet stays out.
    m.apps = std::vector<AudioApp>{audioApp("audible", true), audioApp("stored", false),
                                   audioApp("active", false), audioApp("pending", false),
                                   audioApp("failed", false), audioApp("idle", false),
                                   audioApp("quiet", false),  audioApp("service", true, true)};
    AppAudioStatus active, pending, failed, idle;
    active.active = true;
    pending.pending = true;
    failed.error = "处理失败";
    m.statuses = AppAudioStatusTable{
        {"active", active}, {"pending", pending}, {"failed", failed}, {"idle", idle}, {"service", active}};
    std::vector<std::string> ids;
    for (const AudioApp& a : m.visibleApps())
        ids.push_back(a.id);
    // The order is that of the application list, not of the status table, which is keyed by id.
    EXPECT_EQ(ids, (std::vector<std::string>{"audible", "stored", "active", "pending", "failed"}));
    m.preferences.edit().processingEnabled = false;
    EXPECT_TRUE(m.visibleApps().empty());
}

TEST_F(MixerTest, ThePresentationFollowsTheProcessingSwitchAndTheEngineStatus) {
    AppModel& m = started();
    AppAudioStatus active;
    active.active = true;
    active.message = "处理中";
    active.routeWarning = "警告";
    m.statuses = AppAudioStatusTable{{kMusic, active}};
    EXPECT_EQ(m.appPresentation(kMusic), AppAudioPresentation::make(true, active));
    EXPECT_EQ(m.appPresentation("other"), AppAudioPresentation::make(true, std::nullopt));
    m.preferences.edit().processingEnabled = false;
    // The status still says active, but the processing switch takes precedence.
    EXPECT_EQ(m.appPresentation(kMusic).phase, AppAudioPresentation::Phase::paused);
}

TEST_F(MixerTest, TheRouteLabelNamesTheOwnOutputItsOfflineRuleMultiOutputOrTheSystem) {
    AppModel& m = started();
    DeviceBookmark headset = bookmark("USB-Headset", true, true);
    // The alias differs from the bookmark's name, so the labels below show that the alias is
    // preferred.
    headset.alias = "桌面耳机";
    DeviceListPreferences catalog;
    catalog.devices = {bookmark("BuiltInSpeakers", true, true), headset};
    m.preferences.edit().deviceList = catalog;

    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"跟随系统", std::nullopt}));
    m.setAppOutput(kMusic, headset.id);
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"桌面耳机", std::nullopt}));

    world->removeDevice(deviceID("USB-Headset"));
    m.refresh(false);
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"桌面耳机", "指定输出离线 · 暂时静音"}));
    m.setAppFallback(kMusic, true);
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"桌面耳机", "指定输出离线 · 跟随系统"}));
    // Switched back off also for the next step, which expects the muted notice for an output that
    // is not in the catalog.
    m.setAppFallback(kMusic, false);
    EXPECT_EQ(m.appRoutePresentation(kMusic).offlineNotice, "指定输出离线 · 暂时静音");

    m.setAppOutput(kMusic, "bluetooth:00-11-22-33-44-55");
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"指定输出", "指定输出离线 · 暂时静音"}))
        << "a bookmark that left the catalog counts as offline";

    m.setAppOutput(kMusic, std::nullopt);
    AdvancedPreferences advanced;
    advanced.multiOutput.enabled = true;
    // "a" is listed twice and counted once, hence the 2 in the label.
    advanced.multiOutput.devices = {"a", "b", "a"};
    m.preferences.edit().advanced = advanced;
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"多输出 · 2", std::nullopt}));
}

TEST_F(MixerTest, TheRouteMenuOffersShownOutputsAndAHiddenOneWhileUsedOrTheSystemOutput) {
    AppModel& m = started();
    DeviceListPreferences catalog;
    // The headset is hidden and not the system output, so it starts out absent. "Other" is no
    // device of this world but is offered because it is shown, and the microphone is left out
    // although shown, since it has no output.
    catalog.devices = {bookmark("BuiltInSpeakers", true, false), bookmark("USB-Headset", true, false),
                       bookmark("Other", true, true), bookmark("BuiltInMicrophone", false, true)};
    m.preferences.edit().deviceList = catalog;
    auto ids = [&](const std::string& appID) {
        std::vector<std::string> result;
        for (const DeviceBookmark& b : m.routeChoices(appID))
            result.push_back(b.id);
        return result;
    };
    EXPECT_EQ(ids(kMusic), (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:Other"}))
        << "the hidden speakers stay offered while they are the system output";
    m.setAppOutput(kMusic, "audio:USB-Headset");
    // The chosen headset appears at its catalog position, between the other two, and only for the
    // application that uses it.
    EXPECT_EQ(ids(kMusic),
              (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:USB-Headset", "audio:Other"}));
    EXPECT_EQ(ids("other"), (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:Other"}));
}

TEST_F(MixerTest, ASecondEqualiserRequestReusesTheWindowController) {
    AppModel& m = started();
    m.openEqualizer("audio:BuiltInSpeakers");
    EqualizerWindowController* first = m.equalizerController.get();
    m.openEqualizer("audio:USB-Headset");
    EXPECT_EQ(m.equalizerController.get(), first);
    auto* windowless = dynamic_cast<WindowlessEqualizerController*>(first);
    ASSERT_TRUE(windowless);
    // The pointer alone would not settle it, as a new controller could land at the same address;
    // its count would then be 1.
    EXPECT_EQ(windowless->openCount(), 2);
    EXPECT_EQ(windowless->lastOpened(), "audio:USB-Headset");
}

} // namespace

namespace {

// What the engine holds for one application, and what the model shows.
struct EngineView {
    // Catches a session that was torn down and built again with the same gain and routes, which
    // the other fields would not reveal.
    std::size_t builds = 0;
    bool live = false;
    float gain = 0;
    std::uint32_t channel = 0;
    std::vector<OutputRouteSpec> routes;
    AppAudioStatusTable statuses;
    bool operator==(const EngineView&) const = default;
};

} // namespace

// A tick hands the engine only the changed level or equaliser: a whole reconcile right after changes
// nothing, and the request observers saw is the one the model would send.
TEST_F(MixerTest, AMixerTickLeavesTheEngineWhereAWholeReconcileWould) {
    AppModel& m = started();
    auto view = [&] {
        EngineView v;
        v.builds = fakes.builds(kMusic).size();
        // Without a live session the defaults stay, so two views taken while processing is off or
        // the model is asleep still compare equal.
        if (auto live = fakes.live(kMusic)) {
            v.live = true;
            v.gain = live->state->targetGain.load();
            v.channel = live->state->playbackChannel.load();
            v.routes = live->lastRouting;
        }
        v.statuses = m.statuses;
        return v;
    };
    DeviceEQ eq;
    eq.enabled = true;
    // The ticks run in this order on one model, each starting from the state the last one left.
    // The equaliser steps edit the same eq object, so the band change keeps the earlier 3 and adds
    // -2.
    const std::vector<std::pair<const char*, std::function<void()>>> ticks = {
        {"volume", [&] { m.setAppVolume(kMusic, 0.4f); }},
        {"volume again", [&] { m.setAppVolume(kMusic, 0.7f); }},
        {"mute", [&] { m.toggleAppMute(kMusic); }},
        {"equaliser on",
         [&] {
             eq.bands = {3, 0, 0, 0, 0};
             m.setEQ(kSpeakersKey, eq);
         }},
        {"equaliser band",
         [&] {
             eq.bands = {3, -2, 0, 0, 0};
             m.setEQ(kSpeakersKey, eq);
         }},
        {"unmute", [&] { m.toggleAppMute(kMusic); }},
        {"full volume", [&] { m.setAppVolume(kMusic, 1.0f); }},
        {"equaliser off",
         [&] {
             eq.enabled = false;
             m.setEQ(kSpeakersKey, eq);
         }},
        {"volume down", [&] { m.setAppVolume(kMusic, 0.2f); }},
        {"processing off", [&] { m.setProcessing(false); }},
        {"volume while off", [&] { m.setAppVolume(kMusic, 0.3f); }},
        {"processing on", [&] { m.setProcessing(true); }},
        {"asleep", [&] { m.willSleep(); }},
        {"volume while asleep", [&] { m.setAppVolume(kMusic, 0.6f); }},
        {"awake", [&] { m.didWake(); }},
    };
    for (const auto& [name, tick] : ticks) {
        SCOPED_TRACE(name);
        const std::size_t sent = requests.size();
        tick();
        pump();
        // A tick may send nothing, and the last recorded request would then belong to an earlier
        // tick.
        if (requests.size() > sent) {
            EXPECT_EQ(requests.back(), m.engineRequest());
        }
        // Copied before the full reconcile; any build, gain, route or status that the tick left
        // out would make the second view differ.
        const EngineView ticked = view();
        m.reconcile();
        pump();
        EXPECT_EQ(view(), ticked);
        // Rendering and refreshing come after the comparison, so whatever they change is already
        // in place for both views of the next tick.
        if (fakes.live(kMusic)) fakes.render(kMusic);
        m.refresh(false);
        pump();
    }
}
