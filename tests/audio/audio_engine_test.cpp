// The audio engine's decisions with sessions that need no Core Audio: which applications get a session,
// which label wins, what each pass pushes into the render state, signatures and rebuilds, and the
// recovery rules (retry schedule, faults, stalls, the ducking hold), the queue under load (replaced updates,
// stops during a pass, long passes) and the shared equaliser headroom, all on virtual time.
#include "audio/audio_engine.h"
#include "engine/ov_state.h"
#include "platform/sim/sim_world.h"
#include "support/fake_tap_sessions.h"
#include "support/virtual_time.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using support::FakeTapSessions;

// The tests compare whole status values, so these literals must equal the engine's texts character
// for character. In the expectations, kUntouched goes with no session and no error, kNotTaken
// comes with an error text, and kPendingText comes with the pending flag set.
const char* const kUntouched = "原始音量";
const char* const kNotTaken = "未接管 · 设置未生效";
const char* const kPendingText = "正在建立处理 · 设置尚未生效";
const char* const kNotReady = "输出设备尚未准备就绪。";
const char* const kLayoutFault = "音频缓冲布局不匹配，已停止本次音频处理。";
const char* const kStalled = "音频处理通道暂未恢复，已停止本次音频处理。";

// The uid is derived from the id, so device 40 gets "uid-40". Neither is the key that routes use:
// that key is the one under which the device sits in Desired::routeDevices, and a test may file
// one device under two keys.
AudioDevice device(AudioObjectID id, std::string name, int outputs) {
    AudioDevice d;
    d.id = id;
    d.uid = "uid-" + std::to_string(id);
    d.name = std::move(name);
    d.outputs = outputs;
    return d;
}

// The id doubles as the display name, and it is also the key for levels, ducking, solo and the
// status table. The process list goes into the session's signature, so changing it forces a
// rebuild.
AudioApp app(std::string id, std::vector<AudioObjectID> processes, bool audible = true) {
    AudioApp a;
    a.id = id;
    a.name = id;
    a.processes = std::move(processes);
    a.audible = audible;
    return a;
}

// One raised band is enough to make an equaliser count as effective. With the switch off, or with
// the bands flat, it gives no reason for a session.
DeviceEQ effectiveEQ() {
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = {3, 0, 0, 0, 0};
    return eq;
}

// Everything one update hands to the engine; each test edits what it needs.
struct Desired {
    // By default the application is audible and has no saved level, which on its own needs no
    // session. A test that wants one must add a reason, most often a volume of 0.5.
    std::vector<AudioApp> apps{app("music", {181, 204})};
    // A key into routeDevices, not a device id. An empty optional and a key with no entry there
    // both leave the application without a route.
    std::optional<std::string> defaultKey = "speakers";
    // Devices that are online, by route key. Tests use the key "gone" for an offline output
    // because it has no entry here, and "mono" has a single output channel for the single-ear
    // labels.
    std::map<std::string, AudioDevice> routeDevices{{"speakers", device(40, "MacBook Pro 扬声器", 2)},
                                                    {"usb", device(41, "USB 声卡", 2)},
                                                    {"mono", device(42, "单声道音箱", 1)},
                                                    {"hdmi", device(43, "显示器", 2)}};
    bool enabled = true;
    // A missing entry means "no saved level", which differs from a stored level at full volume:
    // under another application's solo, a silent application gets a session only if an entry
    // exists.
    std::map<std::string, AppLevel> levels;
    AdvancedPreferences advanced;
    std::optional<std::string> solo;
    // Ducking factor by application id. Without an entry the pass pushes a target of 1.0.
    std::map<std::string, float> ducking;
    bool protectionActive = false;

    // operator[] creates the entry, so a bare call such as level("music") already stores a
    // default, full-volume level. Several cases call it for that effect alone.
    AppLevel& level(const std::string& id) { return levels[id]; }
    // The braces fill the request by position, so the order here has to follow the order Request
    // expects.
    AudioEngine::Request request() const {
        return {apps, defaultKey, routeDevices, enabled, levels, advanced, solo, ducking, protectionActive};
    }
};

// Work sent to the engine waits on its queue until pump() runs it, so a test can queue several
// calls and then look at the outcome of all of them. Time passes through advance(), or through a
// build that sleeps.
class EngineTest : public support::VirtualTimeTest {
  protected:
    EngineTest() : engine(std::make_unique<AudioEngine>(fakes.factory())) {
        // Keeps every delivered table, not just the latest, so tests can also count deliveries and
        // prove that a dropped pass published nothing.
        engine->onStatus = [this](const AppAudioStatusTable& table) { published.push_back(table); };
    }

    // One update with `want`, run to the end (engine queue, then the status delivery on the main queue).
    void update() {
        // A pass happens only because a test calls this. Retries, stalls and holds therefore take
        // effect at the first update at or after their due time, not at the due time itself.
        engine->update(want.request());
        pump();
    }
    // Updates every `step` seconds for `seconds`, starting after the first step.
    void updateEvery(double step, double seconds) {
        // The small tolerance keeps the last step when repeated addition lands slightly above the
        // end. updateEvery(1, 14) updates at 1, 2 and so on up to 14 s from now, and not at the
        // current moment.
        for (double t = step; t <= seconds + 1e-9; t += step) {
            advance(step);
            update();
        }
    }
    // Needs at least one delivered table, so call it after an update has been pumped. The
    // reference points into `published` and is invalidated when another table makes the vector
    // grow.
    const AppAudioStatusTable& table() const {
        EXPECT_FALSE(published.empty());
        return published.back();
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A missing id
    // yields a default status, so the caller's comparison goes on without dereferencing end().
    AppAudioStatus status(const std::string& id) const {
        auto it = table().find(id);
        EXPECT_NE(it, table().end()) << "no status for " << id;
        return it == table().end() ? AppAudioStatus{} : it->second;
    }
    // Builds, renders once and updates again: the session is active and labelled.
    void runActive(const std::string& id = "music") {
        // The first pass builds the session and reports it pending, the render gives it progress,
        // and the second pass sees that progress and makes it active. That second pass is also
        // where the stall clock last saw growth. A failing ASSERT leaves only this helper; the
        // calling test continues.
        update();
        ASSERT_TRUE(fakes.live(id)) << "no session for " << id;
        fakes.render(id);
        update();
    }
    // Uptimes relative to the test's start.
    std::vector<double> attemptsSinceStart(const std::string& id) const {
        // Failed builds are included, unlike sessions that merely exist. Tests compare the result
        // with ==, so they advance in steps such as 0.25, 0.5 and 1 s, which a double holds
        // exactly.
        std::vector<double> out;
        for (double t : fakes.attempts(id))
            out.push_back(t - start);
        return out;
    }

    // Read once before the test does anything, so expected times can be written as seconds from
    // zero whatever the clock starts at.
    const double start = time.uptime();
    // Declared before the engine on purpose of order: members are constructed in declaration
    // order, and the engine's constructor argument comes from fakes.factory(). The engine is also
    // destroyed first, while the fakes still exist.
    FakeTapSessions fakes;
    std::unique_ptr<AudioEngine> engine;
    std::vector<AppAudioStatusTable> published;
    Desired want;
};

// ---------------------------------------------------------------------------------------------------------
// Which applications need a session.

struct NeedsTapCase {
    // Also becomes the suffix of the gtest name, so it must be unique within the suite and hold
    // only characters gtest accepts there.
    const char* name;
    // Edits a fresh Desired, so a case states only how it differs from the defaults.
    std::function<void(Desired&)> setup;
    bool session;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const NeedsTapCase& c, std::ostream* os) {
    *os << c.name;
}

// gtest creates a new fixture for each parameter, so no session, status or failure carries over
// from one case to the next.
class NeedsTap : public EngineTest, public ::testing::WithParamInterface<NeedsTapCase> {};

// The negative cases also check the attempt list. A session that was built and torn down within
// the pass would leave no live session, yet would still fail here.
TEST_P(NeedsTap, SessionOnlyWhenProcessingIsNeeded) {
    GetParam().setup(want);
    update();
    EXPECT_EQ(fakes.live("music") != nullptr, GetParam().session);
    if (!GetParam().session) {
        EXPECT_EQ(status("music"), (AppAudioStatus{false, kUntouched, std::nullopt, false, std::nullopt}));
        EXPECT_TRUE(fakes.attempts("music").empty());
    }
}

// The volume cases pin the tolerance around full volume: 0.99995 is 0.00005 below one and counts
// as full, while 0.9998 is 0.0002 below and needs processing. Where two cases differ in a single
// setting, that setting decides the result.
INSTANTIATE_TEST_SUITE_P(
    AudioEngine, NeedsTap,
    ::testing::Values(
        NeedsTapCase{"NoSavedLevel", [](Desired&) {}, false},
        NeedsTapCase{"FullVolumeLevel", [](Desired& d) { d.level("music"); }, false},
        NeedsTapCase{"VolumeJustBelowOneCountsAsFull", [](Desired& d) { d.level("music").volume = 0.99995f; },
                     false},
        NeedsTapCase{"Volume09998", [](Desired& d) { d.level("music").volume = 0.9998f; }, true},
        NeedsTapCase{"Muted", [](Desired& d) { d.level("music").muted = true; }, true},
        NeedsTapCase{"LeftEar", [](Desired& d) { d.level("music").singleEar = PlaybackChannel::left; }, true},
        NeedsTapCase{"RightEar", [](Desired& d) { d.level("music").singleEar = PlaybackChannel::right; },
                     true},
        NeedsTapCase{"StereoEarStored",
                     [](Desired& d) { d.level("music").singleEar = PlaybackChannel::stereo; }, false},
        NeedsTapCase{"OwnOutput", [](Desired& d) { d.level("music").outputDeviceID = "usb"; }, true},
        NeedsTapCase{"OwnOutputOfflineFollowing",
                     [](Desired& d) {
                         // The application plays on the system output here, but the stored output
                         // of its own is still reason enough for a session.
                         d.level("music").outputDeviceID = "gone";
                         d.level("music").followSystemWhenOffline = true;
                     },
                     true},
        NeedsTapCase{"MultiOutput",
                     [](Desired& d) {
                         // The only device listed is the default one, so the sound would go to the
                         // same place anyway. The multi-output switch by itself is what calls for
                         // the session.
                         d.advanced.multiOutput.enabled = true;
                         d.advanced.multiOutput.devices = {"speakers"};
                     },
                     true},
        NeedsTapCase{"EffectiveEqualiserOnRoute",
                     [](Desired& d) { d.advanced.equalizers["speakers"] = effectiveEQ(); }, true},
        NeedsTapCase{"EqualiserSwitchedOff",
                     [](Desired& d) {
                         // The bands stay raised, so this shows that the switch wins over the
                         // curve.
                         DeviceEQ eq = effectiveEQ();
                         eq.enabled = false;
                         d.advanced.equalizers["speakers"] = eq;
                     },
                     false},
        NeedsTapCase{"FlatEqualiserSwitchedOn",
                     [](Desired& d) {
                         // The bands are left as constructed: switched on but flat, the equaliser
                         // changes nothing and does not justify a session.
                         DeviceEQ eq;
                         eq.enabled = true;
                         d.advanced.equalizers["speakers"] = eq;
                     },
                     false},
        NeedsTapCase{"FlatTenBandEqualiserSwitchedOn",
                     [](Desired& d) {
                         // The ten-band form is judged by the same rule: ten zero bands and a
                         // preamp of 0 have no effect.
                         DeviceEQ eq;
                         eq.enabled = true;
                         eq.tenBand = true;
                         eq.bands = std::vector<float>(10, 0.0f);
                         eq.preamp = 0.0f;
                         d.advanced.equalizers["speakers"] = eq;
                     },
                     false},
        NeedsTapCase{"EqualiserOnAnotherDevice",
                     [](Desired& d) { d.advanced.equalizers["usb"] = effectiveEQ(); }, false},
        NeedsTapCase{"BoostOnRoute",
                     [](Desired& d) {
                         d.advanced.boostedOutputs = std::map<std::string, bool>{{"speakers", true}};
                     },
                     true},
        NeedsTapCase{"BoostFalse",
                     [](Desired& d) {
                         // An entry holding false has to behave like no entry, so the engine must
                         // look at the value and not merely at whether the key exists.
                         d.advanced.boostedOutputs = std::map<std::string, bool>{{"speakers", false}};
                     },
                     false},
        NeedsTapCase{"SoloOfAnother",
                     [](Desired& d) {
                         // The stored level is at full volume, which needs nothing. The session is
                         // needed because another application is soloed and this one has to be
                         // muted.
                         d.level("music");
                         d.solo = "browser";
                     },
                     true},
        NeedsTapCase{"SoloOfItself",
                     [](Desired& d) {
                         // The soloed application is taken over as well, even though it stays
                         // audible at its own volume.
                         d.level("music");
                         d.solo = "music";
                     },
                     true},
        NeedsTapCase{"Ducked", [](Desired& d) { d.ducking["music"] = 0.25f; }, true},
        NeedsTapCase{"DuckingOfAnotherApplication", [](Desired& d) { d.ducking["browser"] = 0.25f; }, false},
        NeedsTapCase{"ProtectionActive", [](Desired& d) { d.protectionActive = true; }, true},
        NeedsTapCase{"SilentWithoutSavedLevelOnlySolo",
                     [](Desired& d) {
                         // Compare with the next case: both are silent under another's solo, and
                         // the saved level alone makes the difference.
                         d.apps[0].audible = false;
                         d.solo = "browser";
                     },
                     false},
        NeedsTapCase{"SilentWithSavedLevelAndSolo",
                     [](Desired& d) {
                         d.apps[0].audible = false;
                         d.level("music");
                         d.solo = "browser";
                     },
                     true},
        NeedsTapCase{"SystemServiceIgnoresItsSavedLevel",
                     [](Desired& d) {
                         // The application is audible and muted, which would normally need a
                         // session. Being a system service overrules both.
                         d.apps[0].isSystemService = true;
                         d.level("music").muted = true;
                     },
                     false},
        NeedsTapCase{"SilentSystemServiceUnderSolo",
                     [](Desired& d) {
                         // Here a saved volume and a solo are two reasons for a session, and the
                         // system service flag still outranks them.
                         d.apps[0].isSystemService = true;
                         d.apps[0].audible = false;
                         d.level("music").volume = 0.5f;
                         d.solo = "browser";
                     },
                     false}),
    [](const auto& param) { return std::string(param.param.name); });

// The decision is made afresh in each pass. Being left alone while silent records no refusal, so
// the pass that first sees the application audible builds at once.
TEST_F(EngineTest, SilentApplicationWithoutSavedLevelGetsASessionWhenItStartsPlaying) {
    want.apps[0].audible = false;
    want.solo = "browser";
    update();
    EXPECT_FALSE(fakes.live("music"));
    EXPECT_EQ(status("music").message, kUntouched);
    want.apps[0].audible = true;
    update();
    EXPECT_TRUE(fakes.live("music"));
}

// Without a saved level a silent application is left alone however long it stays silent; only one that
// already has its session keeps it.
TEST_F(EngineTest, SilentApplicationWithoutSavedLevelKeepsNoSession) {
    // Under the same solo, "music" is silent from the start while "radio" is audible for the first
    // pass. The two then differ only in whether a session already existed when the silence was
    // seen.
    want.apps = {app("music", {181}, false), app("radio", {190})};
    want.solo = "browser";
    update();
    auto radio = fakes.live("radio");
    ASSERT_TRUE(radio);
    fakes.render("radio");
    want.apps[1].audible = false; // silent now, with its session
    // Thirty seconds is twice the stall window, so this also shows that an existing session is not
    // stopped for lack of progress while its application is silent.
    updateEvery(1, 30);
    EXPECT_TRUE(fakes.attempts("music").empty());
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kUntouched, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(fakes.live("radio"), radio);
    EXPECT_EQ(fakes.builds("radio").size(), 1u);
    EXPECT_EQ(status("radio"), (AppAudioStatus{true, "独听期间静音", std::nullopt, false, std::nullopt}));
}

TEST_F(EngineTest, UntakenApplicationShowsThePlanMessage) {
    // Multi-output needs a tap, but a silent application without a saved level gets no new session.
    want.apps[0].audible = false;
    want.advanced.multiOutput.enabled = true;
    // The sole device has no entry in routeDevices, so all outputs of the plan are offline. The
    // plan's own text then takes the place of the untouched label, without any error.
    want.advanced.multiOutput.devices = {"gone"};
    update();
    EXPECT_EQ(status("music"),
              (AppAudioStatus{false, "多输出设备均离线 · 暂时静音", std::nullopt, false, std::nullopt}));
}

// Volume 0.5 asks for a session, but there is no route to build it on. The pass reports this as an
// error without calling the factory, so no attempt is recorded.
TEST_F(EngineTest, NoRoutesGivesTheNoOutputErrorWithoutBuilding) {
    want.level("music").volume = 0.5f;
    want.defaultKey.reset();
    update();
    EXPECT_TRUE(fakes.attempts("music").empty());
    EXPECT_EQ(status("music"),
              (AppAudioStatus{false, kNotTaken, "没有可用的输出设备。", false, std::nullopt}));
}

// A default key is only a name until routeDevices resolves it. An unresolved key ends in the same
// error as having no default at all.
TEST_F(EngineTest, DefaultKeyWithoutLiveDeviceIsSkipped) {
    want.level("music").volume = 0.5f;
    want.defaultKey = "unplugged";
    update();
    EXPECT_TRUE(fakes.attempts("music").empty());
    EXPECT_EQ(status("music").error, "没有可用的输出设备。");
}

TEST_F(EngineTest, EveryApplicationGetsAStatusInOneTable) {
    // Only the browser, at volume 0.4, needs processing. The audible "music" has no reason for a
    // session and "mail" is silent, yet both still appear in the single table with the untouched
    // label.
    want.apps = {app("music", {181}), app("browser", {300}), app("mail", {310}, false)};
    want.level("browser").volume = 0.4f;
    update();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(table().size(), 3u);
    EXPECT_EQ(status("music").message, kUntouched);
    EXPECT_TRUE(status("browser").pending);
    EXPECT_EQ(status("mail").message, kUntouched);
    EXPECT_EQ(fakes.liveCount(), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Labels.

struct LabelCase {
    const char* name;
    std::function<void(Desired&)> setup;
    // Expected label once the session is active. It may differ from the warning, because a
    // stronger rule can take over the label while the plan's warning is still reported.
    std::string message;
    std::optional<std::string> warning;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class Labels : public EngineTest, public ::testing::WithParamInterface<LabelCase> {};

// These labels belong to active sessions, so each case renders once first. Before that, the
// pending text would hide whichever rule applies.
TEST_P(Labels, FirstRuleThatAppliesWins) {
    GetParam().setup(want);
    runActive();
    EXPECT_EQ(status("music"),
              (AppAudioStatus{true, GetParam().message, std::nullopt, false, GetParam().warning}));
}

// Gives the plan an offline output that falls back to the system one, which produces a warning but
// no error. Cases combine it with another rule to see which of the two supplies the label.
void offlineFollowing(Desired& d) {
    d.level("music").outputDeviceID = "gone";
    d.level("music").followSystemWhenOffline = true;
}

// Cases with two applicable rules fix the order: protection, ducking, plan warning, another
// application's solo, mute, single ear, own output, boost. A new rule needs a case against its
// neighbours on both sides, otherwise its place in that order goes unchecked.
INSTANTIATE_TEST_SUITE_P(
    AudioEngine, Labels,
    ::testing::Values(
        LabelCase{"Protection", [](Desired& d) { d.protectionActive = true; }, "断连保护 · 已静音",
                  std::nullopt},
        LabelCase{"ProtectionCarriesThePlanWarning",
                  [](Desired& d) {
                      // Three rules apply at once: offline output, ducking and protection.
                      // Protection supplies the label, while the offline warning survives in its
                      // own field.
                      offlineFollowing(d);
                      d.ducking["music"] = 0.3f;
                      d.protectionActive = true;
                  },
                  "断连保护 · 已静音", "指定输出离线 · 跟随系统"},
        LabelCase{"DuckingBeforeWarning",
                  [](Desired& d) {
                      offlineFollowing(d);
                      d.ducking["music"] = 0.3f;
                  },
                  "通话期间降低音量", "指定输出离线 · 跟随系统"},
        LabelCase{"Ducking", [](Desired& d) { d.ducking["music"] = 0.3f; }, "通话期间降低音量", std::nullopt},
        LabelCase{"PlanWarningBeforeSolo",
                  [](Desired& d) {
                      // The warning outranks the solo, so one text appears both as label and as
                      // warning.
                      offlineFollowing(d);
                      d.solo = "browser";
                  },
                  "指定输出离线 · 跟随系统", "指定输出离线 · 跟随系统"},
        LabelCase{"OwnOutputOfflineMuting", [](Desired& d) { d.level("music").outputDeviceID = "gone"; },
                  "指定输出离线 · 暂时静音", "指定输出离线 · 暂时静音"},
        LabelCase{"PartlyOfflineMultiOutput",
                  [](Desired& d) {
                      // One device is online and one is missing, which is a warning and not a
                      // failure: the session still becomes active.
                      d.advanced.multiOutput.enabled = true;
                      d.advanced.multiOutput.devices = {"speakers", "gone"};
                  },
                  "部分多输出设备离线", "部分多输出设备离线"},
        LabelCase{"SoloedApplicationItself",
                  [](Desired& d) {
                      // Soloing the application itself adds no label of its own, so the plain one
                      // remains.
                      d.level("music");
                      d.solo = "music";
                  },
                  "独立音量", std::nullopt},
        LabelCase{"SoloBeforeMute",
                  [](Desired& d) {
                      d.level("music").muted = true;
                      d.solo = "browser";
                  },
                  "独听期间静音", std::nullopt},
        LabelCase{"MuteBeforeEar",
                  [](Desired& d) {
                      d.level("music").muted = true;
                      d.level("music").singleEar = PlaybackChannel::left;
                  },
                  "已静音", std::nullopt},
        LabelCase{"LeftEar", [](Desired& d) { d.level("music").singleEar = PlaybackChannel::left; }, "仅左耳",
                  std::nullopt},
        LabelCase{"RightEarOnMonoDevice",
                  [](Desired& d) {
                      d.level("music").singleEar = PlaybackChannel::right;
                      d.defaultKey = "mono";
                  },
                  "仅右耳 · 单声道设备静音", std::nullopt},
        LabelCase{"LeftEarOnMultiOutputWithAMonoDevice",
                  [](Desired& d) {
                      // One single-channel device among several outputs is enough to add the mono
                      // suffix. The speakers have two channels, and the ear label alone would fit
                      // them.
                      d.level("music").singleEar = PlaybackChannel::left;
                      d.advanced.multiOutput.enabled = true;
                      d.advanced.multiOutput.devices = {"speakers", "mono"};
                  },
                  "仅左耳 · 单声道设备静音", std::nullopt},
        LabelCase{"EarBeforeOwnOutput",
                  [](Desired& d) {
                      d.level("music").singleEar = PlaybackChannel::right;
                      d.level("music").outputDeviceID = "usb";
                  },
                  "仅右耳", std::nullopt},
        LabelCase{"OwnOutput", [](Desired& d) { d.level("music").outputDeviceID = "usb"; }, "→ USB 声卡",
                  std::nullopt},
        LabelCase{"OwnOutputBeforeBoost",
                  [](Desired& d) {
                      // The boost is set for the key the application really plays on, so both
                      // rules apply and the output's name wins.
                      d.level("music").outputDeviceID = "usb";
                      d.advanced.boostedOutputs = std::map<std::string, bool>{{"usb", true}};
                  },
                  "→ USB 声卡", std::nullopt},
        LabelCase{"Boost",
                  [](Desired& d) {
                      d.advanced.boostedOutputs = std::map<std::string, bool>{{"speakers", true}};
                  },
                  "音量增强 +6 dB", std::nullopt},
        LabelCase{"BoostWithEqualiser",
                  [](Desired& d) {
                      // Boost and equaliser share one label, in which the equaliser replaces the
                      // "+6 dB" part.
                      d.advanced.boostedOutputs = std::map<std::string, bool>{{"speakers", true}};
                      d.advanced.equalizers["speakers"] = effectiveEQ();
                  },
                  "音量增强 · EQ", std::nullopt},
        LabelCase{"OwnVolume", [](Desired& d) { d.level("music").volume = 0.5f; }, "独立音量", std::nullopt},
        LabelCase{"Equaliser", [](Desired& d) { d.advanced.equalizers["speakers"] = effectiveEQ(); },
                  "独立音量 · EQ", std::nullopt},
        LabelCase{"SingleMultiOutputDevice",
                  [](Desired& d) {
                      // Multi-output with a single device does not count as several outputs, so no
                      // number is shown. The count label is checked from two devices upwards.
                      d.advanced.multiOutput.enabled = true;
                      d.advanced.multiOutput.devices = {"usb"};
                  },
                  "独立音量", std::nullopt},
        LabelCase{"TwoOutputDevices",
                  [](Desired& d) {
                      d.advanced.multiOutput.enabled = true;
                      d.advanced.multiOutput.devices = {"speakers", "usb"};
                  },
                  "2 个输出设备", std::nullopt},
        LabelCase{"FourOutputDevices",
                  [](Desired& d) {
                      d.advanced.multiOutput.enabled = true;
                      d.advanced.multiOutput.devices = {"speakers", "usb", "mono", "hdmi"};
                  },
                  "4 个输出设备", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// A second pass without a render leaves the status pending. Progress in the render state ends the
// pending phase; the number of passes does not.
TEST_F(EngineTest, NewSessionIsPendingUntilItsFirstCallback) {
    want.level("music").volume = 0.5f;
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kPendingText, std::nullopt, true, std::nullopt}));
    update();
    EXPECT_TRUE(status("music").pending);
    fakes.render("music");
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{true, "独立音量", std::nullopt, false, std::nullopt}));
}

// ---------------------------------------------------------------------------------------------------------
// What a build gets and what every pass pushes.

TEST_F(EngineTest, BuildGetsRoutesGainChannelAndSignature) {
    want.apps = {app("music", {181, 204})};
    want.level("music").volume = 0.6f;
    want.level("music").singleEar = PlaybackChannel::right;
    want.advanced.multiOutput.enabled = true;
    // Listed against the alphabetical order of the keys, so the expected routes show that the
    // order comes from this list and not from the sorted device map.
    want.advanced.multiOutput.devices = {"usb", "speakers"};
    // Only "usb" has a stored level. "speakers" has to fall back to a gain of 1.0, not to 0 or to
    // its neighbour's 0.7.
    want.advanced.multiOutput.levels = {{"usb", 0.7f}};
    want.advanced.equalizers["speakers"] = effectiveEQ();
    want.advanced.boostedOutputs = std::map<std::string, bool>{{"usb", true}};
    update();

    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->gain, 0.6f);
    EXPECT_EQ(built->channel, PlaybackChannel::right);
    ASSERT_EQ(built->routes.size(), 2u);
    EXPECT_EQ(built->routes[0].key, "usb");
    EXPECT_EQ(built->routes[0].device, want.routeDevices["usb"]);
    EXPECT_EQ(built->routes[0].gain, 0.7f);
    // A boosted output carries the linear factor 2.0, which is about +6 dB (20 · log10 2 ≈ 6.02),
    // the figure the boost label names. The boost stays separate from the route's gain of 0.7.
    EXPECT_EQ(built->routes[0].boost, 2.0f);
    EXPECT_EQ(built->routes[0].eq, DeviceEQ());
    EXPECT_EQ(built->routes[1].key, "speakers");
    EXPECT_EQ(built->routes[1].gain, 1.0f); // no level stored for it
    EXPECT_EQ(built->routes[1].boost, 1.0f);
    EXPECT_EQ(built->routes[1].eq, effectiveEQ());
    // No world answers the rate reads here, so both rates are 0.
    EXPECT_EQ(built->signature, "[181, 204]:usb:41:2:0.0|speakers:40:2:0.0");
}

// With an output of its own, the application takes no part in multi-output: one route instead of
// two, and the 0.3 stored for "usb" does not apply to it.
TEST_F(EngineTest, OwnOutputIgnoresMultiOutputLevels) {
    want.level("music").outputDeviceID = "usb";
    want.advanced.multiOutput.enabled = true;
    want.advanced.multiOutput.devices = {"usb", "speakers"};
    want.advanced.multiOutput.levels = {{"usb", 0.3f}};
    update();
    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    ASSERT_EQ(built->routes.size(), 1u);
    EXPECT_EQ(built->routes[0].gain, 1.0f);
}

// A pass shares the routes of one key list between applications, but never between one that plays through
// the multi-output levels and one with its own output: in either order each gets its own gains.
TEST_F(EngineTest, OwnOutputAndMultiOutputOnOneDeviceKeepTheirOwnGains) {
    // Both applications end up on the key list {"usb"}: "music" through its own output at gain
    // 1.0, "video" through multi-output at 0.3. Routes shared by key list alone would give one of
    // them the other's gain.
    want.advanced.multiOutput.enabled = true;
    want.advanced.multiOutput.devices = {"usb"};
    want.advanced.multiOutput.levels = {{"usb", 0.3f}};
    want.level("music").outputDeviceID = "usb";
    for (bool musicFirst : {true, false}) {
        SCOPED_TRACE(musicFirst ? "own output first" : "multi-output first");
        want.apps = {app("music", {181}), app("video", {190})};
        if (!musicFirst) std::swap(want.apps[0], want.apps[1]);
        update();
        auto music = fakes.live("music");
        auto video = fakes.live("video");
        ASSERT_TRUE(music && video);
        ASSERT_EQ(music->routes.size(), 1u);
        ASSERT_EQ(video->routes.size(), 1u);
        EXPECT_EQ(music->routes[0].gain, 1.0f);
        EXPECT_EQ(video->routes[0].gain, 0.3f);
    }
}

// A pass that changes nothing hands the main thread no changes to compare.
TEST_F(EngineTest, AnUnchangedPassDeliversNoChanges) {
    std::vector<AudioEngine::StatusChanges> delivered;
    engine->onStatusChanges = [&](const AudioEngine::StatusChanges& changes) {
        delivered.push_back(changes);
    };
    want.apps = {app("music", {181}), app("video", {190}), app("zoom", {300})};
    want.level("music").volume = 0.5f;
    update();
    update();
    // The callback still fires for the second pass, with nothing in it. A receiver can count on
    // one delivery per pass and must accept an empty one.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].changed.size(), 3u);
    EXPECT_TRUE(delivered[1].changed.empty());
    EXPECT_TRUE(delivered[1].removed.empty());
}

// `gain` is what the factory received and targetGain is what the passes push. Both must be 0 under
// protection, since a session built at 0.8 could be heard before the first push. Lifting the
// protection pushes 0.8 into the same session.
TEST_F(EngineTest, ProtectionBuildsAndKeepsGainZero) {
    want.level("music").volume = 0.8f;
    want.protectionActive = true;
    update();
    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->gain, 0.0f);
    EXPECT_EQ(built->state->targetGain.load(), 0.0f);
    want.protectionActive = false;
    update();
    EXPECT_EQ(fakes.live("music"), built) << "protection alone does not change the signature";
    EXPECT_EQ(built->state->targetGain.load(), 0.8f);
}

TEST_F(EngineTest, EveryPassPushesMasterParametersAndRoutes) {
    want.level("music").volume = 0.5f;
    update();
    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->routingCalls, 2u); // the build's own, then the pass's

    // Changes level, ear, ducking and equaliser together, none of which is in the signature. They
    // have to reach the running session through its state and its routing.
    want.level("music").volume = 0.25f;
    want.level("music").singleEar = PlaybackChannel::left;
    want.ducking["music"] = 0.3f;
    want.advanced.equalizers["speakers"] = effectiveEQ();
    update();
    ASSERT_EQ(fakes.live("music"), built) << "level, ear, ducking and equaliser changes keep the session";
    EXPECT_EQ(built->state->targetGain.load(), 0.25f);
    EXPECT_EQ(built->state->targetDucking.load(), 0.3f);
    // The left ear is held in the render state as the number 1.
    EXPECT_EQ(built->state->playbackChannel.load(), 1u);
    EXPECT_EQ(built->routingCalls, 3u);
    ASSERT_EQ(built->lastRouting.size(), 1u);
    EXPECT_EQ(built->lastRouting[0].eq, effectiveEQ());

    // The volume of 0.25 still needs the session, so it stays. Its ducking target has to be set
    // back to 1.0 explicitly, or the last factor of 0.3 would remain.
    want.ducking.clear();
    update();
    EXPECT_EQ(built->state->targetDucking.load(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Signatures and rebuilds.

struct RebuildCase {
    const char* name;
    std::function<void(Desired&)> change;
    // Also the expected `stopped` flag of the first session: a replaced session must be stopped,
    // and a kept one must not be.
    bool rebuilds;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << c.name;
}

class Rebuilds : public EngineTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(Rebuilds, OnlyASignatureChangeRebuilds) {
    want.level("music").volume = 0.5f;
    update();
    auto first = fakes.live("music");
    ASSERT_TRUE(first);
    GetParam().change(want);
    update();
    auto now = fakes.live("music");
    ASSERT_TRUE(now);
    EXPECT_EQ(now != first, GetParam().rebuilds);
    EXPECT_EQ(first->stopped, GetParam().rebuilds);
}

// All cases start from "[181, 204]:speakers:40:2:0.0". Adding a process turns the list into "[181,
// 204, 300]", and changing the device id turns 40 into 99, so both rebuild. A new device name
// leaves the text as it is, so the session stays.
INSTANTIATE_TEST_SUITE_P(
    AudioEngine, Rebuilds,
    ::testing::Values(
        RebuildCase{"Nothing", [](Desired&) {}, false},
        RebuildCase{"Volume", [](Desired& d) { d.level("music").volume = 0.2f; }, false},
        RebuildCase{"Ear", [](Desired& d) { d.level("music").singleEar = PlaybackChannel::left; }, false},
        RebuildCase{"Protection", [](Desired& d) { d.protectionActive = true; }, false},
        RebuildCase{"OwnOutputOnTheDefaultDevice",
                    [](Desired& d) {
                        // The own output resolves to the key already in use, so the route group
                        // reads the same although the reason for it differs. The stored
                        // multi-output level is not part of the signature.
                        d.level("music").outputDeviceID = "speakers";
                        d.advanced.multiOutput.levels = {{"speakers", 0.1f}};
                    },
                    false},
        RebuildCase{"DeviceName", [](Desired& d) { d.routeDevices["speakers"].name = "改名"; }, false},
        RebuildCase{"ProcessAdded", [](Desired& d) { d.apps[0].processes.push_back(300); }, true},
        RebuildCase{"OwnOutputChanged", [](Desired& d) { d.level("music").outputDeviceID = "usb"; }, true},
        RebuildCase{"DefaultChanged", [](Desired& d) { d.defaultKey = "hdmi"; }, true},
        RebuildCase{"DeviceIdChanged", [](Desired& d) { d.routeDevices["speakers"].id = 99; }, true},
        RebuildCase{"ChannelCountChanged", [](Desired& d) { d.routeDevices["speakers"].outputs = 1; }, true},
        RebuildCase{"SameDeviceUnderAnotherKey",
                    [](Desired& d) {
                        // Id, channels and rate are unchanged and only the key differs, giving
                        // "speakers2:40:2:0.0". The key belongs to the signature because levels,
                        // boosts and equalisers are looked up by it.
                        d.routeDevices["speakers2"] = d.routeDevices["speakers"];
                        d.defaultKey = "speakers2";
                    },
                    true}),
    [](const auto& param) { return std::string(param.param.name); });

// Signatures belong to single applications, so moving "music" to another device must not interrupt
// the browser's sound.
TEST_F(EngineTest, ChangingOneApplicationsOutputRebuildsOnlyThatSession) {
    want.apps = {app("music", {181}), app("browser", {300})};
    want.level("music").volume = 0.5f;
    want.level("browser").volume = 0.5f;
    update();
    auto music = fakes.live("music");
    auto browser = fakes.live("browser");
    want.level("music").outputDeviceID = "usb";
    update();
    EXPECT_NE(fakes.live("music"), music);
    EXPECT_EQ(fakes.live("browser"), browser);
    EXPECT_FALSE(browser->stopped);
}

// Rate changes need a world that answers the nominal-rate reads.
class SignatureRates : public EngineTest {
  protected:
    void SetUp() override {
        // The id matches the "speakers" entry of Desired. The engine asks for the rate by device
        // id, so the two have to agree, or the signature would not carry this rate.
        addOutput(40, "MacBook Pro 扬声器", 44100);
        platform::World::install(world);
    }
    void addOutput(AudioObjectID id, const char* name, double rate) {
        platform::DeviceSpec spec;
        spec.id = id;
        spec.uid = "uid-" + std::to_string(id);
        spec.name = name;
        spec.sampleRate = rate;
        spec.output.streams = {platform::StreamSpec{}};
        world->addDevice(spec);
    }
    // The installed world is global to the process. Removing it makes rate reads go unanswered
    // again, which the tests expecting "0.0" in their signatures rely on.
    void TearDown() override { platform::World::install(nullptr); }
    std::shared_ptr<platform::World> world = std::make_shared<platform::World>();
};

TEST_F(SignatureRates, SignatureCarriesTheRateAndARateChangeRebuilds) {
    want.level("music").volume = 0.5f;
    update();
    auto first = fakes.live("music");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->signature, "[181, 204]:speakers:40:2:44100.0");

    // 'nsrt' is Core Audio's nominal sample rate property. Nothing in the request changes here;
    // the next pass has to read the new rate by itself and notice that the signature differs.
    world->setValue(40, {fourcc("nsrt"), kAudioObjectPropertyScopeGlobal, 0}, Float64(48000));
    update();
    auto second = fakes.live("music");
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->stopped);
    EXPECT_EQ(second->signature, "[181, 204]:speakers:40:2:48000.0");
}

// Each device's own rate goes into the signature, however many applications the pass reads it for.
TEST_F(SignatureRates, EachDeviceOfAPassCarriesItsOwnRate) {
    // The two devices run at different rates on purpose: one rate remembered for the whole pass,
    // and not per device, would put 44100.0 into both signatures.
    addOutput(41, "USB 声卡", 48000);
    want.apps = {app("music", {181}), app("video", {190})};
    want.level("music").volume = 0.5f;
    want.level("video").outputDeviceID = "usb";
    update();
    auto music = fakes.live("music");
    auto video = fakes.live("video");
    ASSERT_TRUE(music && video);
    EXPECT_EQ(music->signature, "[181]:speakers:40:2:44100.0");
    EXPECT_EQ(video->signature, "[190]:usb:41:2:48000.0");
}

TEST_F(EngineTest, KeysWithSeparatorsNeverShareASignature) {
    // Bookmark ids hold ':'; without escaping, key "a:40:2:0.0|b" on device 41 and two routes "a" and "b"
    // could read alike.
    want.level("music").outputDeviceID = "system:Built-in|x";
    want.routeDevices["system:Built-in|x"] = device(44, "内建", 2);
    update();
    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    // The separators inside the key get a backslash each (doubled in this literal), while the ones
    // between the fields stay bare. The text can then be split in only one way.
    EXPECT_EQ(built->signature, "[181, 204]:system\\:Built-in\\|x:44:2:0.0");
}

// ---------------------------------------------------------------------------------------------------------
// Failures, retries, faults and stalls.

TEST_F(EngineTest, RetryableBuildFailureIsRetriedAfterTwoFiveAndTenSecondsThenStaysFailed) {
    want.level("music").volume = 0.5f;
    // The second argument marks the failure as retryable. It is the only thing that separates this
    // test from the one with a permanent failure.
    fakes.failAlways("music", AudioFailure(kNotReady, true));
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, kNotReady, false, std::nullopt}));
    // The last attempt comes at 17 s and the updates go on to 40 s, so 23 more seconds pass
    // without a fifth. The quarter-second steps would also reveal a retry that came early.
    updateEvery(0.25, 40);
    // First failure at 0 s, then retries 2 s, 5 s and 10 s after each failure: 2, 7 and 17 s.
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0, 2, 7, 17}));
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, kNotReady, false, std::nullopt}));
}

TEST_F(EngineTest, RetrySucceedsOnceTheFailureClears) {
    want.level("music").volume = 0.5f;
    fakes.failNext("music", AudioFailure(kNotReady, true));
    update();
    // Updates at 0.5, 1 and 1.5 s must not build, the one at 2 s does, and those up to 3 s find a
    // live session and add no further attempt.
    updateEvery(0.5, 3);
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0, 2}));
    EXPECT_TRUE(fakes.live("music"));
    EXPECT_TRUE(status("music").pending);
}

TEST_F(EngineTest, NonRetryableBuildFailureIsNotRetried) {
    want.level("music").volume = 0.5f;
    fakes.failAlways("music", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    updateEvery(1, 30);
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0}));
    EXPECT_EQ(status("music").error, "此应用的音频格式暂不支持，未启用音频处理。");
}

TEST_F(EngineTest, OtherErrorsAreShownAndNotRetried) {
    want.level("music").volume = 0.5f;
    // Replaces the fixture's engine by one whose factory throws an ordinary exception and not an
    // AudioFailure. The status is expected to show the exception's own text as the error.
    engine = std::make_unique<AudioEngine>(
        [](const AudioApp&, const std::vector<OutputRouteSpec>&, float, const std::string&,
           PlaybackChannel) -> std::unique_ptr<AudioEngine::Session> { throw std::runtime_error("boom"); });
    // The callback was set on the engine that was just replaced, so the new one needs its own.
    engine->onStatus = [this](const AppAudioStatusTable& t) { published.push_back(t); };
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, "boom", false, std::nullopt}));
}

TEST_F(EngineTest, OtherErrorsAreNeverRetried) {
    want.level("music").volume = 0.5f;
    // This factory bypasses the fakes, so the attempts have to be counted here.
    int attempts = 0;
    engine = std::make_unique<AudioEngine>([&](const AudioApp&, const std::vector<OutputRouteSpec>&, float,
                                               const std::string&,
                                               PlaybackChannel) -> std::unique_ptr<AudioEngine::Session> {
        ++attempts;
        throw std::runtime_error("boom");
    });
    engine->onStatus = [this](const AppAudioStatusTable& t) { published.push_back(t); };
    update();
    updateEvery(0.5, 40); // past every retry delay (2, 5 and 10 s)
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, "boom", false, std::nullopt}));
}

// The retry is due at 2 s, but the updates up to 6 s see a silent application. The due retry is
// kept and not dropped, so the first audible pass, at 7 s, builds straight away. Until then the
// old error stays visible.
TEST_F(EngineTest, DueRetryWaitsUntilTheApplicationIsAudible) {
    want.level("music").volume = 0.5f;
    fakes.failNext("music", AudioFailure(kNotReady, true));
    update();
    want.apps[0].audible = false;
    updateEvery(1, 6);
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0}));
    EXPECT_EQ(status("music").error, kNotReady);
    want.apps[0].audible = true;
    advance(1);
    update();
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0, 7}));
}

TEST_F(EngineTest, RetryClearsTheScheduleAndRebuildsAtOnce) {
    want.level("music").volume = 0.5f;
    fakes.failAlways("music", AudioFailure(kNotReady, true));
    update();
    updateEvery(0.5, 20);
    // The attempts at 0, 2, 7 and 17 s have used up the schedule, so a further attempt can only
    // come from retry().
    ASSERT_EQ(attemptsSinceStart("music").size(), 4u);

    // retry() forgets the failure but builds nothing itself. The fifth attempt happens in the
    // update that follows, still at 20 s; it fails, and the next one is due 2 s later.
    engine->retry();
    update();
    std::vector<double> attempts = attemptsSinceStart("music");
    ASSERT_EQ(attempts.size(), 5u);
    EXPECT_EQ(attempts.back(), 20);
    // The schedule starts again from 2 s.
    updateEvery(0.5, 2.5);
    attempts = attemptsSinceStart("music");
    ASSERT_EQ(attempts.size(), 6u);
    EXPECT_EQ(attempts.back(), 22);
}

// retry() only clears the recovery state. Whoever calls it has to send an update as well, or
// nothing is rebuilt and no table is delivered.
TEST_F(EngineTest, RetryAloneStartsNoUpdate) {
    engine->retry();
    pump();
    EXPECT_TRUE(published.empty());
}

// A failure holds for the signature it happened with, even a permanent one. Another output gives
// another signature, so the pass at 0.5 s builds without waiting.
TEST_F(EngineTest, SignatureChangeOfAFailedApplicationBuildsAtOnce) {
    want.level("music").volume = 0.5f;
    fakes.failNext("music", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    advance(0.5);
    want.level("music").outputDeviceID = "usb";
    update();
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0, 0.5}));
    EXPECT_TRUE(fakes.live("music"));
}

// A failure belongs to the processing it stopped: once the application needs none, or has no output to
// process to, it is forgotten, and processing needed again later is built at once (same signature).
struct ForgetCase {
    const char* name;
    // Takes away the need or the output for one pass, and `back` restores exactly the earlier
    // request. The signature is then the same as the failed one, so a changed signature cannot
    // explain the new build.
    std::function<void(Desired&)> leave;
    std::function<void(Desired&)> back;
    AppAudioStatus meanwhile;
};
void PrintTo(const ForgetCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureForgotten : public EngineTest, public ::testing::WithParamInterface<ForgetCase> {};

TEST_P(FailureForgotten, WhenTheApplicationNoLongerNeedsItsProcessing) {
    want.level("music").volume = 0.5f;
    // Marked as not retryable on purpose: the second attempt is expected at 2 s, just when a
    // scheduled retry of a retryable failure would fall due, and the two could not be told apart.
    fakes.failNext("music", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    ASSERT_EQ(status("music").error, "此应用的音频格式暂不支持，未启用音频处理。");
    GetParam().leave(want);
    advance(1);
    update();
    EXPECT_EQ(status("music"), GetParam().meanwhile);
    GetParam().back(want);
    advance(1);
    update();
    EXPECT_EQ(attemptsSinceStart("music"), (std::vector<double>{0, 2}));
    EXPECT_TRUE(fakes.live("music"));
    EXPECT_TRUE(status("music").pending);
}

INSTANTIATE_TEST_SUITE_P(
    AudioEngine, FailureForgotten,
    ::testing::Values(
        ForgetCase{"NoProcessingNeeded", [](Desired& d) { d.level("music").volume = 1; },
                   [](Desired& d) { d.level("music").volume = 0.5f; },
                   AppAudioStatus{false, kUntouched, std::nullopt, false, std::nullopt}},
        ForgetCase{"OutputLost", [](Desired& d) { d.routeDevices.erase("speakers"); },
                   [](Desired& d) { d.routeDevices["speakers"] = device(40, "MacBook Pro 扬声器", 2); },
                   AppAudioStatus{false, kNotTaken, "没有可用的输出设备。", false, std::nullopt}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EngineTest, RenderFaultStopsTheSessionAndIsNotRetried) {
    want.level("music").volume = 0.5f;
    runActive();
    auto built = fakes.live("music");
    // The fault is only recorded in the session. The next pass finds it, stops the session and
    // turns it into an error.
    fakes.fault("music");
    update();
    EXPECT_TRUE(built->stopped);
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, kLayoutFault, false, std::nullopt}));
    // Passes every retry delay (2, 5 and 10 s) and the stall window. The fault stays on show and
    // nothing is built until retry() clears it.
    updateEvery(1, 30);
    EXPECT_EQ(fakes.builds("music").size(), 1u);
    EXPECT_EQ(status("music").error, kLayoutFault);

    engine->retry();
    update();
    EXPECT_EQ(fakes.builds("music").size(), 2u);
    EXPECT_TRUE(fakes.live("music"));
}

// The window is counted from the last growth a pass has seen: 14 s without growth is still fine
// and 15 s is a stall. Unlike a render fault, a stall goes into the retry schedule, so the second
// build comes 2 s later, at 17 s.
TEST_F(EngineTest, StalledRenderIsStoppedAndRetried) {
    want.level("music").volume = 0.5f;
    runActive(); // progress observed at 0 s
    auto built = fakes.live("music");
    updateEvery(1, 14);
    EXPECT_FALSE(built->stopped);
    EXPECT_TRUE(status("music").active);
    advance(1);
    update(); // 15 s without growth
    EXPECT_TRUE(built->stopped);
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, kStalled, false, std::nullopt}));
    updateEvery(1, 2);
    ASSERT_EQ(fakes.builds("music").size(), 2u);
    EXPECT_EQ(fakes.builds("music")[1]->builtAt - start, 17);
}

// Without any progress to count from, the window starts at the build. A session can thus stay
// pending for less than 15 s while its application is audible.
TEST_F(EngineTest, SessionThatNeverRendersStallsAfterFifteenSeconds) {
    want.level("music").volume = 0.5f;
    update();
    updateEvery(1, 14);
    EXPECT_TRUE(status("music").pending);
    advance(1);
    update();
    EXPECT_EQ(status("music").error, kStalled);
}

// Sixty seconds is four stall windows, yet nothing is stopped: a silent application is not
// expected to make progress.
TEST_F(EngineTest, SilentApplicationNeverStalls) {
    want.level("music").volume = 0.5f;
    runActive();
    want.apps[0].audible = false;
    updateEvery(5, 60);
    EXPECT_EQ(fakes.builds("music").size(), 1u);
    EXPECT_TRUE(status("music").active);
}

TEST_F(EngineTest, SteadyRenderingEarnsFreshRetries) {
    want.level("music").volume = 0.5f;
    // Three stalls use up the schedule: builds at 0, 17 (stall 15 + 2), 37 (32 + 5) and 62 (52 + 10).
    update();
    updateEvery(1, 62);
    ASSERT_EQ(fakes.builds("music").size(), 4u);
    auto built = fakes.live("music");
    ASSERT_TRUE(built);
    // ...then 15 s of steady progress resets it, so the next stall is retried again.
    for (int i = 0; i < 20; ++i) {
        // One render per second means every pass from 63 to 82 s sees growth. Twenty seconds of
        // that is more than the 15 s needed to earn a fresh schedule.
        fakes.render("music");
        advance(1);
        update();
    }
    // The last growth was seen at 82 s, so the stall comes at 97 s and the fifth build at 99 s.
    // With the schedule still used up, the application would stay failed here.
    updateEvery(1, 15);
    EXPECT_EQ(status("music").error, kStalled);
    updateEvery(1, 2);
    EXPECT_EQ(fakes.builds("music").size(), 5u);
}

// ---------------------------------------------------------------------------------------------------------
// The queue under load: replaced updates, stops during a pass, long passes, shared headroom.

// Each build first blocks the engine queue for `seconds` (on virtual time, as a real build waits for its
// streams) and may run `during` (the test's stand-in for another thread acting meanwhile).
class SlowBuilds : public EngineTest {
  protected:
    SlowBuilds() {
        // Takes the place of the fixture's engine. The factory reads `seconds` and `during` at
        // each build, so a test may change either between updates.
        engine = std::make_unique<AudioEngine>([this](const AudioApp& a,
                                                      const std::vector<OutputRouteSpec>& r, float gain,
                                                      const std::string& signature, PlaybackChannel channel) {
            // Sleeping on virtual time moves the clock within the pass: later builds of one pass
            // really happen later, and the pass ends at another time than it began.
            platform::dispatcher().sleepFor(seconds);
            // Runs after the wait but before the fake session exists, so whatever it does reaches
            // the engine while this build is still under way.
            if (during) during(a.id);
            return fakes.factory()(a, r, gain, signature, channel);
        });
        engine->onStatus = [this](const AppAudioStatusTable& t) { published.push_back(t); };
    }
    // Each application gets a process of its own and a saved volume of 0.5, so all of them need a
    // session and `count` builds follow in one pass.
    void addApps(int count) {
        want.apps.clear();
        for (int i = 0; i < count; ++i) {
            want.apps.push_back(app("app" + std::to_string(i), {AudioObjectID(500 + i)}));
            want.level(want.apps.back().id).volume = 0.5f;
        }
    }

    double seconds = 0.5;
    std::function<void(const std::string&)> during;
};

TEST_F(EngineTest, UpdatesSentTogetherRunOnlyTheNewest) {
    for (int i = 0; i < 1000; ++i) {
        // The volume runs from 0.1 to 0.1 + 0.0005 · 999 = 0.5995, so each update is distinct and
        // needs a session. The gain of the single build then tells which update was run.
        want.level("music").volume = 0.1f + 0.0005f * float(i);
        engine->update(want.request());
    }
    pump();
    ASSERT_EQ(published.size(), 1u) << "one pass, one table";
    ASSERT_EQ(fakes.builds("music").size(), 1u);
    EXPECT_EQ(fakes.builds("music")[0]->gain, want.levels["music"].volume);
    EXPECT_TRUE(status("music").pending);
}

// A retry keeps its place: the update after it runs after it, even when the one before it is skipped.
TEST_F(EngineTest, ARetryBetweenReplacedUpdatesStillComesFirst) {
    want.level("music").volume = 0.5f;
    // Not retryable, so the second attempt further down proves that the retry took effect. Had it
    // been skipped along with the replaced update, the failure would still block the build.
    fakes.failNext("music", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    engine->update(want.request());
    engine->retry();
    want.level("music").volume = 0.4f;
    engine->update(want.request());
    pump();
    // One table from the first update and one from the newest. The update queued before the retry
    // was replaced and delivers none.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(fakes.attempts("music").size(), 2u) << "rebuilt at once after the retry";
    ASSERT_TRUE(fakes.live("music"));
    EXPECT_EQ(fakes.live("music")->gain, 0.4f);
}

TEST_F(SlowBuilds, AStopEndsThePassInProgressBeforeItsNextBuild) {
    addApps(20);
    during = [this](const std::string& id) {
        // Does not wait, like a stop sent from elsewhere: the request only arrives here, and the
        // pass itself has to notice it before going on to app3. The build of app2 still completes
        // and is then stopped with the others.
        if (id == "app2") engine->stopAll(false); // the main thread's stop, arriving during this build
    };
    update();
    EXPECT_EQ(fakes.attempts("app2").size(), 1u);
    EXPECT_TRUE(fakes.attempts("app3").empty()) << "builds after the stop request are dropped";
    EXPECT_EQ(fakes.liveCount(), 0u);
    ASSERT_EQ(published.size(), 1u) << "the ended pass publishes nothing; the stop its empty table";
    EXPECT_TRUE(table().empty());

    // Without this, the next pass would be stopped at app2 again.
    during = nullptr;
    update();
    EXPECT_EQ(fakes.liveCount(), 20u) << "the next update makes them";
    EXPECT_EQ(table().size(), 20u);
}

// Builds of half a second each: the sessions built last come 16 s after the pass began, past the stall
// window, yet none of them has had any time to render.
TEST_F(SlowBuilds, ASessionBuiltLateInALongPassIsNotStalled) {
    addApps(32);
    update();
    ASSERT_EQ(fakes.liveCount(), 32u);
    // 32 builds of 0.5 s each make 16 s, longer than the 15 s window. A clock counted from the
    // start of the pass would already call the late sessions stalled.
    EXPECT_EQ(time.uptime() - start, 16);
    for (const AudioApp& a : want.apps)
        EXPECT_EQ(status(a.id), (AppAudioStatus{false, kPendingText, std::nullopt, true, std::nullopt}))
            << a.id;
    // Each session's clock started at its own build: the last one built stalls 15 s after it, not before.
    seconds = 0;
    // app31 alone gets no render, so its window keeps running from its build at 16 s. It has used
    // 14.9 s at the first check and reaches 15 s at the second.
    for (const AudioApp& a : want.apps)
        if (a.id != "app31") fakes.render(a.id, 1);
    advance(14.9);
    update();
    EXPECT_TRUE(status("app31").pending);
    advance(0.1);
    update();
    EXPECT_EQ(status("app31").error, kStalled);
}

DeviceEQ tenBandEQ(float band) {
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    // Only the sixth band (index 5) is raised, the same one the headroom test changes through
    // bands[5].
    eq.bands = {0, 0, 0, 0, 0, band, 0, 0, 0, 0};
    eq.preamp = 0.0f;
    return eq;
}

TEST(HeadroomCacheTest, OneValuePerEqualiserAndRate) {
    HeadroomCache cache;
    const DeviceEQ six = tenBandEQ(6), three = tenBandEQ(3);
    EXPECT_EQ(cache.compensationDB(six, 48000), six.compensationDB(48000));
    EXPECT_EQ(cache.compensationDB(six, 48000), six.compensationDB(48000));
    // The second identical request was answered from the cache, so two calls made one computation.
    // The later calls change rate, equaliser or headroom switch and each add one, which gives 4 at
    // the end.
    EXPECT_EQ(cache.computed(), 1u);
    EXPECT_EQ(cache.compensationDB(six, 22050), six.compensationDB(22050)) << "another rate";
    EXPECT_EQ(cache.compensationDB(three, 48000), three.compensationDB(48000)) << "another equaliser";
    // Differs from `six` in this switch alone. The cache has to tell the two apart, or it would
    // return the headroom of `six` where 0 dB is expected.
    DeviceEQ noHeadroom = six;
    noHeadroom.automaticHeadroom = false;
    EXPECT_EQ(cache.compensationDB(noHeadroom, 48000), 0.0f);
    EXPECT_EQ(cache.computed(), 4u);
}

TEST_F(EngineTest, HeadroomIsComputedOncePerEqualiserAndUpdate) {
    want.apps.clear();
    for (int i = 0; i < 6; ++i) {
        want.apps.push_back(app("app" + std::to_string(i), {AudioObjectID(500 + i)}));
        // app0 to app3 follow the default output and need a session because of its equaliser. app4
        // and app5 have their own output, so two equalisers serve six sessions.
        if (i >= 4) want.level(want.apps.back().id).outputDeviceID = "usb";
    }
    want.advanced.equalizers["speakers"] = tenBandEQ(6);
    want.advanced.equalizers["usb"] = tenBandEQ(-3);
    // The second round changes the speakers' equaliser, so the sessions stay but need a newly
    // computed headroom.
    for (float band : {6.0f, 7.0f}) {
        want.advanced.equalizers["speakers"].bands[5] = band;
        update();
        for (const AudioApp& a : want.apps) {
            auto built = fakes.live(a.id);
            ASSERT_TRUE(built) << a.id;
            // Comparing the ids as text works here because they end in a single digit: "app3"
            // sorts before "app4".
            const DeviceEQ& eq = want.advanced.equalizers[a.id < "app4" ? "speakers" : "usb"];
            // No world is installed, so the device's rate reads as 0, and the headroom is expected
            // for 48000 Hz.
            EXPECT_EQ(built->lastHeadroom, std::vector<float>{eq.compensationDB(48000)}) << a.id;
        }
        // Two distinct equalisers in this update: the last session pushed found both computed, no more.
        EXPECT_EQ(fakes.live("app5")->headroomComputed, 2u);
        // A cache kept from the first round would already hold two values and reach three with the
        // 7 dB equaliser. A count of 1 shows that each update starts empty.
        EXPECT_EQ(fakes.live("app0")->headroomComputed, 1u) << "a fresh cache for each update";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ducking release hold.

TEST_F(EngineTest, UnduckedApplicationKeepsItsSessionForOneSecond) {
    // Ducking is the only reason for this session, since there is no saved level. Once it is
    // cleared, nothing but the hold keeps the session alive.
    want.ducking["music"] = 0.25f;
    runActive();
    auto built = fakes.live("music");
    EXPECT_EQ(status("music").message, "通话期间降低音量");

    want.ducking.clear();
    update();
    EXPECT_EQ(fakes.live("music"), built);
    EXPECT_EQ(built->state->targetDucking.load(), 1.0f) << "ramps back up during the hold";
    EXPECT_EQ(status("music").message, "独立音量");
    advance(0.9);
    update();
    EXPECT_EQ(fakes.live("music"), built);
    // 0.9 s after the release the session is still there, and at 1 s it is stopped: the end of the
    // hold is inclusive.
    advance(0.1);
    update(); // 1 s after the release
    EXPECT_TRUE(built->stopped);
    EXPECT_EQ(status("music").message, kUntouched);
}

TEST_F(EngineTest, DuckingAgainDuringTheHoldKeepsTheSession) {
    want.ducking["music"] = 0.25f;
    runActive();
    auto built = fakes.live("music");
    want.ducking.clear();
    update();
    advance(0.5);
    want.ducking["music"] = 0.25f;
    update();
    // Now at 2.5 s, well past 1 s, where the first hold would have ended. Ducking again must have
    // cancelled it, or the old deadline could stop a session that is needed.
    advance(2);
    update();
    EXPECT_EQ(fakes.live("music"), built);
    // Released again: a fresh one-second hold.
    want.ducking.clear();
    update();
    // The second release is at 2.5 s, so the session is kept at 3 s and stopped at 3.5 s.
    advance(0.5);
    update();
    EXPECT_EQ(fakes.live("music"), built);
    advance(0.5);
    update();
    EXPECT_TRUE(built->stopped);
}

TEST_F(EngineTest, ReleaseHoldEndsWithTheApplication) {
    want.apps = {app("music", {181}), app("browser", {300})};
    want.ducking["music"] = 0.25f;
    update();
    want.ducking.clear();
    // "music" leaves the list in the same update that ends its ducking. One pass without it is
    // enough to forget the hold, and on its return nothing asks for a session.
    want.apps = {app("browser", {300})};
    update();
    want.apps = {app("music", {181}), app("browser", {300})};
    update(); // same uptime: the hold would still run had it been kept
    EXPECT_FALSE(fakes.live("music"));
}

// ---------------------------------------------------------------------------------------------------------
// Disabling, vanishing applications, stopAll and the status delivery.

TEST_F(EngineTest, DisabledStopsEverythingForgetsRecoveryAndPublishesAnEmptyTable) {
    want.apps = {app("music", {181}), app("browser", {300})};
    want.level("music").volume = 0.5f;
    want.level("browser").volume = 0.5f;
    // Not retryable, so the second attempt after enabling again can only come from forgotten
    // recovery state.
    fakes.failNext("browser", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    auto music = fakes.live("music");
    ASSERT_TRUE(music);
    want.enabled = false;
    update();
    EXPECT_TRUE(music->stopped);
    EXPECT_EQ(fakes.liveCount(), 0u);
    EXPECT_TRUE(table().empty());
    // The failed application's recovery state went too: enabling again builds it at once.
    want.enabled = true;
    update();
    EXPECT_EQ(fakes.attempts("browser").size(), 2u);
    EXPECT_TRUE(fakes.live("browser"));
}

TEST_F(EngineTest, EmptyApplicationListPublishesAnEmptyTable) {
    want.apps.clear();
    update();
    // The empty table is still delivered. Without it, a receiver would go on showing the statuses
    // of the previous list.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(table().empty());
}

TEST_F(EngineTest, ApplicationThatIsGoneLosesItsSession) {
    want.apps = {app("music", {181}), app("browser", {300})};
    want.level("music").volume = 0.5f;
    want.level("browser").volume = 0.5f;
    update();
    auto music = fakes.live("music");
    want.apps = {app("browser", {300})};
    update();
    EXPECT_TRUE(music->stopped);
    // A vanished application has no entry at all, unlike one that is present but left alone, which
    // is listed as untouched.
    EXPECT_EQ(table().count("music"), 0u);
    EXPECT_TRUE(fakes.live("browser"));
}

// Applications coming, going, changing places and sharing an id between passes: the table, the changes
// and the sessions always match what a fresh engine makes of the same update.
TEST_F(EngineTest, StatusesAndSessionsFollowTheApplicationListPassByPass) {
    // Built from the change sets alone, starting empty. It has to equal the full table after every
    // pass, or a receiver that follows the changes would drift from one that takes whole tables.
    AppAudioStatusTable fromChanges;
    engine->onStatusChanges = [&](const AudioEngine::StatusChanges& changes) {
        changes.applyTo(fromChanges);
    };
    want.level("music").volume = 0.5f;
    want.level("zoom").muted = true;
    auto music = app("music", {181});
    auto service = app("music", {182}); // a second entry of one id: its status is the last one's
    service.isSystemService = true;
    // The passes reorder the list, drop entries, bring one back, add and remove the duplicate id,
    // empty the list and fill it again. State left over from an earlier pass would show up as a
    // difference from the fresh engine.
    const std::vector<std::vector<AudioApp>> passes = {
        {music, app("video", {190}), app("zoom", {300})},
        {app("zoom", {300}), music, app("video", {190})},
        {app("video", {190})},
        {app("video", {190}), music},
        {app("video", {190}), music, service},
        {app("video", {190}), music},
        {},
        {app("zoom", {300}), music},
    };
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i));
        want.apps = passes[i];
        update();
        EXPECT_EQ(fromChanges, table());

        FakeTapSessions otherFakes;
        AudioEngine fresh(otherFakes.factory());
        // The optional tells "nothing delivered" from "an empty table delivered", which is the
        // right result for the pass with no applications.
        std::optional<AppAudioStatusTable> freshTable;
        fresh.onStatus = [&](const AppAudioStatusTable& t) { freshTable = t; };
        fresh.update(want.request());
        pump();
        ASSERT_TRUE(freshTable);
        EXPECT_EQ(*freshTable, table());
        EXPECT_EQ(fakes.liveCount(), otherFakes.liveCount());
        // Pass 4 lists "music" twice. The first entry needs a session for its volume of 0.5, but
        // the last one is a system service, so the status reads untouched.
        if (i == 4) {
            EXPECT_EQ(status("music").message, kUntouched);
        }
    }
}

TEST_F(EngineTest, NoLongerNeededSessionIsStopped) {
    want.level("music").volume = 0.5f;
    update();
    auto built = fakes.live("music");
    // The saved level stays but is back at full volume. The release hold belongs to ducking, so
    // this session is stopped in the same pass.
    want.level("music").volume = 1;
    update();
    EXPECT_TRUE(built->stopped);
    EXPECT_EQ(status("music").message, kUntouched);
}

TEST_F(EngineTest, StopAllStopsEverySessionForgetsRecoveryAndPublishesEmpty) {
    want.apps = {app("music", {181}), app("browser", {300})};
    want.level("music").volume = 0.5f;
    want.level("browser").volume = 0.5f;
    fakes.failNext("browser", AudioFailure("此应用的音频格式暂不支持，未启用音频处理。", false));
    update();
    engine->stopAll(true);
    // Checked before pump(): with `true`, stopAll returns only after the sessions are stopped,
    // while its empty table still waits for the main queue.
    EXPECT_EQ(fakes.liveCount(), 0u) << "stopped before stopAll returns";
    pump();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_TRUE(table().empty());
    // The browser's failure was a permanent one. Both sessions being live after this update shows
    // that stopAll cleared it.
    update();
    EXPECT_EQ(fakes.liveCount(), 2u) << "failed application built again at once";
}

// An update not started yet would only build what the stop tears down: it is dropped, and nothing is left
// running when stopAll returns.
TEST_F(EngineTest, StopAllDropsTheUpdatesNotStartedYet) {
    want.level("music").volume = 0.5f;
    engine->update(want.request());
    // A retry between the two updates must not shield the first of them from being dropped.
    engine->retry();
    engine->update(want.request());
    engine->stopAll(true);
    EXPECT_TRUE(fakes.attempts("music").empty());
    EXPECT_EQ(fakes.liveCount(), 0u);
    pump();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(table().empty());
    update();
    EXPECT_TRUE(fakes.live("music")) << "the next update builds";
}

// The same with sessions already running: a queued update that needs no build is dropped too, so the kept
// session gets no parameters the stop would undo and only the stop's empty table is published.
TEST_F(EngineTest, StopAllDropsAQueuedUpdateOfKeptSessions) {
    want.level("music").volume = 0.5f;
    runActive();
    const auto music = fakes.live("music");
    // Each pass pushes the routes once to every session it keeps, so an unchanged count proves
    // that the queued update did not run at all.
    const std::size_t pushes = music->routingCalls;
    const std::size_t tables = published.size();
    want.level("music").volume = 0.25f;
    engine->update(want.request());
    engine->stopAll(true);
    EXPECT_EQ(music->routingCalls, pushes);
    EXPECT_TRUE(music->stopped);
    pump();
    ASSERT_EQ(published.size(), tables + 1);
    EXPECT_TRUE(table().empty());
}

TEST_F(EngineTest, StopAllFromTheEngineQueueRunsInline) {
    want.level("music").volume = 0.5f;
    update();
    bool stoppedInside = false;
    engine->queue().async([&] {
        // The block already runs on the engine's queue, so waiting for that queue would wait for
        // itself and never end. stopAll has to recognise this and do the work on the spot.
        engine->stopAll(true);
        stoppedInside = fakes.liveCount() == 0;
    });
    pump();
    EXPECT_TRUE(stoppedInside);
    EXPECT_TRUE(table().empty());
}

TEST_F(EngineTest, StopAllWithoutWaitingStopsOnTheQueue) {
    want.level("music").volume = 0.5f;
    update();
    engine->stopAll(false);
    // With `false` the stop is only queued, so the session is still live until pump() runs the
    // engine queue.
    EXPECT_EQ(fakes.liveCount(), 1u);
    pump();
    EXPECT_EQ(fakes.liveCount(), 0u);
}

// stopAll forgets failures but not the hold. The update after it still treats the application as
// just released and builds a session for the rest of the second, although nothing else asks for
// one.
TEST_F(EngineTest, StopAllKeepsTheReleaseHold) {
    want.ducking["music"] = 0.25f;
    update();
    want.ducking.clear();
    update();
    engine->stopAll(true);
    update(); // still within the one-second hold
    EXPECT_TRUE(fakes.live("music"));
}

TEST_F(EngineTest, StatusesArriveOnTheMainQueueOnlyWhenItRuns) {
    want.level("music").volume = 0.5f;
    engine->update(want.request());
    EXPECT_TRUE(published.empty());
    bool onMain = false;
    // Set after the update was queued and still used for its table, because the callback is looked
    // up at delivery and not when the update is sent.
    engine->onStatus = [&](const AppAudioStatusTable& t) {
        onMain = platform::dispatcher().main().isCurrent();
        published.push_back(t);
    };
    pump();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(published.size(), 1u);
}

TEST_F(EngineTest, StatusesForAGoneEngineAreDropped) {
    want.level("music").volume = 0.5f;
    engine->update(want.request());
    engine.reset(); // drops the queued update; nothing was built
    EXPECT_EQ(fakes.liveCount(), 0u);
    // Runs whatever the queues still hold now that the engine is gone. No status may reach the
    // callback any more.
    pump();
    EXPECT_TRUE(published.empty());
}

TEST_F(EngineTest, NoCallbackNoHarm) {
    // Calling an empty std::function throws, so the engine has to test the callback before each
    // delivery, both for a pass and for the stop's empty table.
    engine->onStatus = nullptr;
    update();
    engine->stopAll(true);
    pump();
    EXPECT_TRUE(published.empty());
}

} // namespace
