// Bluetooth selections on the simulated world and the virtual clock: connecting a paired headset, waiting
// for its audio device, the four default-device writes at least 3 s apart, giving up at 25 s with the
// notice, cancelling, scans, and the retry of a notice.
#include "model_fixture.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using modeltest::ModelTest;

// This address recurs inside the five strings below. The catalog ID puts "bluetooth:" in front, a
// label key also puts the direction in front of that ("false:" for output, "true:" for input), and
// an audio UID appends ":output" or ":input". They must change together, or lookups by ID, key and
// UID stop matching the same headset.
constexpr const char* kAddress = "AC-DE-48-23-45-67";
constexpr const char* kHeadsetID = "bluetooth:AC-DE-48-23-45-67";
constexpr const char* kOutputKey = "false:bluetooth:AC-DE-48-23-45-67";
constexpr const char* kInputKey = "true:bluetooth:AC-DE-48-23-45-67";
constexpr const char* kHeadsetOutput = "AC-DE-48-23-45-67:output";
constexpr const char* kHeadsetInput = "AC-DE-48-23-45-67:input";

// The model's world with a paired AirPods headset that is not connected; it answers a connection after
// 1.5 s and brings an output and a microphone.
platform::Scenario bluetoothWorld() {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::BluetoothDeviceSpec headset = modeltest::pairedAirPods();
    // 0x111E is the Hands-Free service class. The scan test expects supportsInput because of it,
    // while no microphone exists in the audio system yet.
    headset.services.push_back(0x111E);
    platform::DeviceSpec microphone;
    microphone.uid = kHeadsetInput;
    microphone.name = "AirPods Pro";
    microphone.transport = fourcc("blue");
    microphone.input.streams = {{1, fourcc("micr"), std::nullopt}};
    headset.audio.push_back(microphone);
    // Several tests count on this 1.5 s: an advance(1.5) after a selection lands exactly on the
    // connection and the first write.
    headset.connect.after = 1.5;
    scenario.desktop.bluetooth.devices = {headset};
    return scenario;
}

// Runs each test in the Bluetooth world and supplies the two measurements the tests share:
// counting writes of the default device in the call log, and stepping the virtual clock while
// watching for writes or for the notice.
class BluetoothSelection : public ModelTest {
  protected:
    BluetoothSelection() : ModelTest(bluetoothWorld()) {}

    // Starts the model and lets the first scan finish, so the headset is in the catalog.
    AppModel& startScanned() {
        AppModel& m = start();
        pump();
        // Recording starts after the first scan, so defaultWrites() counts from here. A test that
        // needs the calls made during startup has to turn recording on itself and cannot use this
        // helper.
        world->recordCalls(true);
        return m;
    }

    DeviceBookmark headset() const {
        // Returns a copy, so it stays usable after the model changes its list. ADD_FAILURE does
        // not end the test: with no match the caller goes on with an empty bookmark.
        for (const DeviceBookmark& b : model->preferences->deviceList->devices)
            if (b.id == kHeadsetID) return b;
        ADD_FAILURE() << "the headset is not in the catalog";
        return {};
    }

    std::size_t defaultWrites(bool input = false) const {
        const auto calls = world->calls();
        // Counts attempts, not successes. The status of a record is not looked at, so a refused
        // write counts too, which the Refused case below needs to reach four.
        return std::size_t(std::count_if(calls.begin(), calls.end(), [&](const platform::CallRecord& c) {
            return c.call == platform::Call::setPropertyData && c.object == kAudioObjectSystemObject &&
                   c.address.mSelector == (input ? fourcc("dIn ") : fourcc("dOut"));
        }));
    }

    // Moves the clock by `seconds` in quarter seconds; the uptime of every default write, from `origin`.
    std::vector<double> writeTimes(double seconds, double origin, bool input = false) {
        std::vector<double> times;
        // Starting from the present count leaves out writes made before this call.
        std::size_t seen = defaultWrites(input);
        const double end = time.uptime() + seconds;
        while (time.uptime() < end) {
            advance(0.25);
            // One entry is added per new write, stamped with the end of the quarter-second step in
            // which it appeared. A write 0.1 s into a step is reported up to 0.15 s late, while
            // one that falls on a step boundary is reported exactly.
            for (const std::size_t now = defaultWrites(input); seen < now; ++seen)
                times.push_back(time.uptime() - origin);
        }
        return times;
    }

    // Moves the clock until the notice shows (at most `limit` seconds); the uptime then.
    double untilNotice(double limit) {
        // When the limit runs out the time is returned all the same, so a caller must check
        // separately that the notice is there. The result can be up to one 0.25 s step later than
        // the notice itself.
        const double end = time.uptime() + limit;
        while (!model->deviceConnectionNotice->has_value() && time.uptime() < end)
            advance(0.25);
        return time.uptime();
    }
};

TEST_F(BluetoothSelection, TheScanRemembersThePairedHeadsetHiddenAndConnectsNothing) {
    AppModel& m = startScanned();
    EXPECT_FALSE(m.scanningBluetooth.get());
    ASSERT_EQ(m.pairedDevices.size(), 1u);
    EXPECT_TRUE(m.connectedBluetoothAddresses->empty());
    const DeviceBookmark b = headset();
    EXPECT_EQ(b.name, "AirPods Pro");
    EXPECT_EQ(b.symbol, "headphones");
    EXPECT_EQ(b.outputKind, "headphones");
    EXPECT_TRUE(b.supportsInput) << "it offers Hands-Free";
    EXPECT_TRUE(b.supportsOutput);
    // A device found by a scan is remembered with both show flags off, although it supports both
    // directions.
    EXPECT_FALSE(b.showInput);
    EXPECT_FALSE(b.showOutput);
    EXPECT_TRUE(world->bluetooth().connectionRequests().empty());
}

// Writes that the system accepts and never applies, or refuses: four writes 3 s apart, then the notice at
// the first refresh 25 s after the selection began.
struct WriteCase {
    const char* name;
    bool refuse;
    // Expected twice: as the pending selection's last error while it runs, and as the detail of
    // the final notice. It is empty when the system accepts the writes, because then there is no
    // error to report.
    std::optional<std::string> detail;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriteCase. It makes failure messages show the case name instead of raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class BluetoothWrites : public BluetoothSelection, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BluetoothWrites, APairedHeadsetIsConnectedWrittenFourTimesAndGivenUpAtTwentyFiveSeconds) {
    const WriteCase& c = GetParam();
    AppModel& m = startScanned();
    // Both branches keep the default output from changing, by an error status or by a lag without
    // end, so the retry timing must come out the same. Only the reported detail differs.
    if (c.refuse)
        world->failAlways({platform::Call::setPropertyData, kAudioObjectSystemObject, fourcc("dOut")}, -50);
    else
        world->setDefaultWriteLag(false, {4, std::nullopt});
    // Taken before the selection so the end of the test can show that the output never moved.
    const AudioObjectID speakers = deviceID("BuiltInSpeakers");
    advance(3);
    const double began = time.uptime();
    m.selectBookmark(headset(), false);
    EXPECT_EQ(m.connectionLabels.get(), (std::map<std::string, std::string>{{kOutputKey, "正在连接…"}}));
    // Pending selections are keyed by direction, with false for output, so there is at most one
    // for each direction.
    ASSERT_EQ(m.pending.count(false), 1u);
    EXPECT_FALSE(m.pending.at(false).waitingForAudio);

    const double connectedAt = began + 1.5;
    // The times count from the connection at 1.5 s, so 0, 3, 6, 9 are 1.5, 4.5, 7.5 and 10.5 s
    // after the selection. The window ends 24 s after the selection, one second before the limit,
    // which is why no notice is expected yet.
    std::vector<double> writes = writeTimes(24, connectedAt);
    EXPECT_EQ(writes, (std::vector<double>{0, 3, 6, 9})) << "written at once after the connection";
    auto connections = world->bluetooth().connectionRequests();
    ASSERT_EQ(connections.size(), 1u);
    // The request carries the address in lower case, while the model's set of connected addresses
    // keeps the upper-case form. Comparing the two directly would fail.
    EXPECT_EQ(connections[0].address, "ac-de-48-23-45-67");
    EXPECT_EQ(connections[0].pageTimeout, 0x4000);
    EXPECT_EQ(m.connectedBluetoothAddresses.get(), (std::set<std::string>{kAddress}));
    EXPECT_EQ(m.connectionLabels.get(), (std::map<std::string, std::string>{{kOutputKey, "正在切换音频…"}}));
    ASSERT_EQ(m.pending.count(false), 1u);
    // After the fourth write the selection stays pending with its count and last error. It waits
    // for the time limit instead of failing at once.
    EXPECT_EQ(m.pending.at(false).progress.attempts, 4);
    EXPECT_EQ(m.pending.at(false).lastError, c.detail);
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());

    // The clock stands at 24 s here, so the search runs to 29 s at most. The limit is checked at a
    // refresh, so the notice may come up to one refresh interval after 25 s.
    const double gaveUp = untilNotice(5) - began;
    EXPECT_GE(gaveUp, 25);
    EXPECT_LT(gaveUp, 25 + AppModel::refreshInterval);
    ASSERT_TRUE(m.deviceConnectionNotice->has_value());
    EXPECT_EQ(*m.deviceConnectionNotice.get(),
              (DeviceConnectionNotice{kHeadsetID, "AirPods Pro", false,
                                      DeviceConnectionNotice::Kind::selectionFailed, c.detail, true}));
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(defaultWrites(), 4u) << "no write after the fourth";
}

// The last argument turns the case name into the test's suffix. GoogleTest accepts only letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BluetoothWrites,
                         ::testing::Values(WriteCase{"Accepted", false, std::nullopt},
                                           WriteCase{"Refused", true, "设置音频属性失败（Core Audio -50）"}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(BluetoothSelection, AWriteThatTakesLateEndsTheSelectionAtALaterRefreshAndClearsTheNotice) {
    AppModel& m = startScanned();
    m.deviceConnectionNotice = DeviceConnectionNotice{
        kHeadsetID,   "AirPods Pro", false, DeviceConnectionNotice::Kind::audioUnavailable,
        std::nullopt, false};
    // One write takes effect 2 s late. The headset connects and is written at 1.5 s, the default
    // changes at 3.5 s, and a second write would be due at 4.5 s, so a refresh between those two
    // has to notice the change.
    world->setDefaultWriteLag(false, {1, 2.0});
    m.selectBookmark(headset(), false);
    EXPECT_FALSE(m.deviceConnectionNotice->has_value()) << "a new selection clears its direction's notice";
    const DeviceConnectionNotice shownMeanwhile{
        kHeadsetID, "AirPods Pro", false, DeviceConnectionNotice::Kind::selectionFailed, std::nullopt, true};
    // Put in by hand while the selection runs. It must survive as long as the selection is
    // pending, and only success may clear it, which the two later checks tell apart.
    m.deviceConnectionNotice = shownMeanwhile;
    advance(1.5); // connected, first write accepted
    EXPECT_EQ(defaultWrites(), 1u);
    EXPECT_EQ(m.pending.count(false), 1u) << "the default has not changed yet";
    EXPECT_EQ(m.deviceConnectionNotice.get(), shownMeanwhile);
    advance(3);
    EXPECT_EQ(defaultWrites(), 1u) << "the write took effect; no second one";
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());
}

struct ConnectCase {
    const char* name;
    // Changes the world after the scan, when the catalog already holds the headset as paired.
    std::function<void(platform::World&)> prepare;
    std::string detail;
    // Virtual seconds from the selection to the notice. Zero means the failure comes without any
    // connection time passing.
    double failsAfter;
};
void PrintTo(const ConnectCase& c, std::ostream* os) {
    *os << c.name;
}

class BluetoothConnectFailure : public BluetoothSelection,
                                public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(BluetoothConnectFailure, GivesConnectionFailedWithTheConnectMessage) {
    const ConnectCase& c = GetParam();
    AppModel& m = startScanned();
    // This has to follow the scan. In the NoLongerPaired case the bookmark must already exist, so
    // that the refusal comes from the connection attempt and not from a missing catalog entry.
    c.prepare(*world);
    const double began = time.uptime();
    m.selectBookmark(headset(), false);
    // Counted after selectBookmark returns, so a refresh made by the call itself is not mistaken
    // for one caused by the failure.
    const std::size_t refreshes = requests.size();
    pump();
    EXPECT_NEAR(time.uptime() - began, c.failsAfter, 1e-9);
    ASSERT_TRUE(m.deviceConnectionNotice->has_value());
    EXPECT_EQ(*m.deviceConnectionNotice.get(),
              (DeviceConnectionNotice{kHeadsetID, "AirPods Pro", false,
                                      DeviceConnectionNotice::Kind::connectionFailed, c.detail, false}));
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    // During a failure that takes longer than one interval, periodic refreshes may run as usual,
    // so the count says something only for the quick cases.
    if (c.failsAfter < AppModel::refreshInterval) {
        EXPECT_EQ(requests.size(), refreshes) << "no refresh follows a failed connection";
    }
    // The selection ends at the failed connection and never reaches the stage where the default
    // device is written.
    EXPECT_EQ(defaultWrites(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BluetoothConnectFailure,
    ::testing::Values(
        ConnectCase{"Refused",
                    [](platform::World& w) {
                        // The status given here appears unchanged in the expected message.
                        w.bluetooth().setConnectBehaviour(kAddress, {1, -536870212, true, false});
                    },
                    "蓝牙连接失败（-536870212）。请确认设备已开机并靠近 Mac，再在蓝牙设置中检查连接状态。",
                    1},
        ConnectCase{"OutOfReach",
                    [](platform::World& w) {
                        // The status is 0, yet the connection fails, and the 4 in the message does
                        // not come from this line. The failure comes after the page timeout and
                        // not after 1 s: 0x4000 slots of 0.625 ms are 16384 × 0.625 ms = 10.24 s.
                        w.bluetooth().setConnectBehaviour(kAddress, {1, 0, false, false});
                    },
                    "蓝牙连接失败（4）。请确认设备已开机并靠近 Mac，再在蓝牙设置中检查连接状态。", 10.24},
        ConnectCase{"NoLongerPaired", [](platform::World& w) { w.bluetooth().setPaired(kAddress, false); },
                    "此蓝牙设备尚未配对。请先在系统蓝牙设置中完成配对。", 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(BluetoothSelection, AHeadsetThatConnectsButNeverBringsAudioGivesAudioUnavailable) {
    AppModel& m = startScanned();
    platform::BluetoothConnectSpec silent;
    silent.after = 1.5;
    // No value means that the audio device never appears, so the connection succeeds and the
    // selection stays in its waiting stage.
    silent.audioAfter = std::nullopt;
    world->bluetooth().setConnectBehaviour(kAddress, silent);
    const double began = time.uptime();
    m.selectBookmark(headset(), true);
    advance(2);
    EXPECT_EQ(m.connectionLabels.get(), (std::map<std::string, std::string>{{kInputKey, "等待音频就绪…"}}));
    EXPECT_TRUE(m.pending.at(true).waitingForAudio);
    // Measured from the selection, so the 1.5 s spent connecting count toward the 25 s. The search
    // starts at 2 s and may run to 32 s, well past the limit.
    const double gaveUp = untilNotice(30) - began;
    EXPECT_GE(gaveUp, 25);
    EXPECT_LT(gaveUp, 25 + AppModel::refreshInterval);
    EXPECT_EQ(*m.deviceConnectionNotice.get(),
              (DeviceConnectionNotice{kHeadsetID, "AirPods Pro", true,
                                      DeviceConnectionNotice::Kind::audioUnavailable, std::nullopt, true}))
        << "connected by the selection, so shown connected";
    // Without an audio device there is no ID to write, so giving up here leaves no attempt in the
    // log.
    EXPECT_EQ(defaultWrites(true), 0u);
}

TEST_F(BluetoothSelection, AudioThatComesLateIsWrittenAtTheFirstRefreshAfterIt) {
    AppModel& m = startScanned();
    platform::BluetoothConnectSpec late;
    late.after = 2;
    late.audioAfter = 3; // 5 s after the selection
    world->bluetooth().setConnectBehaviour(kAddress, late);
    const double began = time.uptime();
    m.selectBookmark(headset(), false);
    advance(2.5);
    EXPECT_EQ(m.connectionLabels.get(), (std::map<std::string, std::string>{{kOutputKey, "等待音频就绪…"}}));
    // 0 is kAudioObjectUnknown: the headset is connected at 2.5 s, but its output does not exist
    // before 5 s.
    EXPECT_EQ(deviceID(kHeadsetOutput), 0u);
    // Covers 2.5 s to 8.5 s after the selection. That leaves room for a second write 3 s after one
    // made right at 5 s, so a single entry shows that the first was enough.
    std::vector<double> writes = writeTimes(6, began);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_GE(writes[0], 5);
    EXPECT_LT(writes[0], 5 + AppModel::refreshInterval);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
    EXPECT_EQ(world->defaultDevice(false), deviceID(kHeadsetOutput));
}

TEST_F(BluetoothSelection, CancellingEndsTheSelectionWithoutANoticeAndStopsTheWrites) {
    AppModel& m = startScanned();
    // The write is accepted but never applied, which keeps the selection pending. Otherwise it
    // would already be finished when the cancel comes.
    world->setDefaultWriteLag(false, {4, std::nullopt});
    m.selectBookmark(headset(), false);
    advance(1.5);
    EXPECT_EQ(defaultWrites(), 1u);
    m.cancelConnection(false);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    // Long enough to pass both the next write, due 3 s after the first, and the 25 s limit, so a
    // selection still alive would show itself by one or the other.
    advance(30);
    EXPECT_EQ(defaultWrites(), 1u);
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());

    // Cancelled while connecting: the connection goes on, its outcome is ignored.
    world->bluetooth().disconnect(*world, kAddress);
    // The model has to see that the headset's audio is gone. While it still counts as live, a
    // selection would write the default directly and not connect at all.
    m.refresh(true);
    m.selectBookmark(headset(), false);
    // The clock does not move between the selection and this cancel, so the queued connection work
    // has not run yet. The one request counted below is the one from the first half of the test.
    m.cancelConnection(false);
    advance(30);
    EXPECT_EQ(world->bluetooth().connectionRequests().size(), 1u)
        << "the token check stops it before connecting";
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());
}

TEST_F(BluetoothSelection, ANewSelectionOfTheSameDirectionReplacesTheOneBeforeIt) {
    AppModel& m = startScanned();
    m.selectBookmark(headset(), false);
    // The second call takes over the entry for output. When the queued work of the first one runs,
    // it finds itself outdated and stops, so two selections make one connection request.
    m.beginBluetoothSelection(headset(), false); // before the first one reached the Bluetooth queue
    advance(3);
    EXPECT_EQ(world->bluetooth().connectionRequests().size(), 1u) << "the superseded one never connects";
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());
    EXPECT_TRUE(m.pending.empty());
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
}

TEST_F(BluetoothSelection, InputAndOutputOfOneHeadsetRunSideBySideAndOnlyTheOutputStopsTheSessions) {
    Preferences stored;
    // A stored volume of 0.5 gives the player a session. Without one there would be nothing for
    // the output switch to stop, and the build counts below would prove nothing.
    stored.apps[modeltest::kMusic].volume = 0.5f;
    writeSettings(stored);
    AppModel& m = startScanned();
    m.beginBluetoothSelection(headset(), false);
    m.beginBluetoothSelection(headset(), true);
    EXPECT_EQ(m.connectionLabels.get(),
              (std::map<std::string, std::string>{{kOutputKey, "正在连接…"}, {kInputKey, "正在连接…"}}));
    // One entry per direction: neither selection replaces the other, unlike two selections of the
    // same direction.
    EXPECT_EQ(m.pending.size(), 2u);
    advance(3.5);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadsetInput));
    EXPECT_EQ(defaultWrites(false), 1u);
    EXPECT_EQ(defaultWrites(true), 1u);
    // One build for the first refresh, one after the output switch (its sessions were stopped first); the
    // input switch stops nothing.
    const auto builds = fakes.builds(modeltest::kMusic);
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_TRUE(builds[0]->stopped);
    EXPECT_FALSE(builds[1]->stopped);
}

// Measured on the world's own call log with real tap sessions: when the output default is written, no
// session's device is running any more, and sessions run again afterwards on the headset.
TEST_F(BluetoothSelection, AnOutputWriteComesOnlyAfterEverySessionsIOHasStopped) {
    Preferences stored;
    stored.apps[modeltest::kMusic].volume = 0.5f;
    writeSettings(stored);
    world->recordCalls(true); // from the first session on
    // Real tap sessions take the place of the fakes, so that their device starts and stops reach
    // the world's call log, which the replay below depends on.
    AppModel& m = start(true, AudioEngine::tapSessionFactory());
    pump();
    ASSERT_EQ(m.statuses->count(modeltest::kMusic), 1u) << "the player is taken over";
    m.selectBookmark(headset(), false);
    advance(3);
    ASSERT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));

    // The log is replayed in order. A start adds one and a stop takes one away, so a device that
    // was started and stopped stands at 0 again.
    std::map<AudioObjectID, int> running; // started minus stopped, per device
    int startsAfterWrite = 0;
    bool written = false;
    for (const platform::CallRecord& c : world->calls()) {
        // A failed start leaves nothing running and a failed stop ends nothing, so counting either
        // would falsify the balance.
        if (c.status != 0) continue;
        if (c.call == platform::Call::deviceStart) {
            ++running[c.object];
            if (written) ++startsAfterWrite;
        }
        if (c.call == platform::Call::deviceStop) --running[c.object];
        if (c.call == platform::Call::setPropertyData && c.object == kAudioObjectSystemObject &&
            c.address.mSelector == fourcc("dOut")) {
            written = true;
            // Checked at the moment of each output write and not at the end of the log, because a
            // stop that comes after the write would bring the count back to 0 and hide the wrong
            // order.
            for (const auto& [device, count] : running)
                EXPECT_LE(count, 0) << "device " << device << " still runs when the output changes";
        }
    }
    // The check inside the loop runs only at an output write. Without this line a log holding no
    // such write would pass unnoticed.
    EXPECT_TRUE(written);
    EXPECT_GE(startsAfterWrite, 1) << "the player is taken over again on the headset";
}

TEST_F(BluetoothSelection, ALiveHeadsetIsSwitchedInTheSameCallAndADefaultChangedElsewhereEndsASelection) {
    AppModel& m = startScanned();
    world->bluetooth().connectByItself(*world, kAddress); // switched on
    // Lets the model see the audio device that came with the connection. Only then does the
    // selection count as live and skip connecting.
    m.refresh(true);
    m.selectBookmark(headset(), false);
    EXPECT_EQ(defaultWrites(), 1u) << "live: written inside the refresh that selectBookmark runs";
    EXPECT_TRUE(m.pending.empty());
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
    EXPECT_TRUE(world->bluetooth().connectionRequests().empty());

    // The user picks the microphone in the system settings while the selection waits.
    world->setDefaultWriteLag(true, {4, std::nullopt});
    m.selectBookmark(headset(), true);
    EXPECT_EQ(m.connectionLabels.get(), (std::map<std::string, std::string>{{kInputKey, "正在切换音频…"}}));
    world->setDefaultWriteLag(true, {});
    // Sets the value in the world directly, without a recorded call. The write counted below is
    // therefore the model's own.
    world->setValue(kAudioObjectSystemObject, {fourcc("dIn "), kAudioObjectPropertyScopeGlobal, 0},
                    platform::PropertyValue(UInt32(deviceID(kHeadsetInput))));
    // Ends before the second write would be due at 3 s, so the count of 1 shows that the outside
    // change finished the selection and was not overwritten.
    advance(1.5);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadsetInput));
    EXPECT_EQ(defaultWrites(true), 1u);
}

TEST_F(BluetoothSelection, ARescanShowsTheNoticesDeviceConnectedAndTheRetrySwitchesToIt) {
    AppModel& m = startScanned();
    // The failed connection is only there to produce a notice whose connected flag is off, which
    // the rescan then has to turn on.
    world->bluetooth().setConnectBehaviour(kAddress, {1, 0, false, false});
    m.selectBookmark(headset(), false);
    pump();
    ASSERT_TRUE(m.deviceConnectionNotice->has_value());
    EXPECT_FALSE(m.deviceConnectionNotice.get()->bluetoothConnected);

    world->bluetooth().connectByItself(*world, kAddress);
    m.scanBluetooth();
    EXPECT_TRUE(m.scanningBluetooth.get());
    m.scanBluetooth(); // one scan at a time
    pump();
    EXPECT_FALSE(m.scanningBluetooth.get());
    EXPECT_EQ(m.connectedBluetoothAddresses.get(), (std::set<std::string>{kAddress}));
    ASSERT_TRUE(m.deviceConnectionNotice->has_value());
    // The scan updates the notice that is already showing; it neither removes it nor starts a
    // selection.
    EXPECT_TRUE(m.deviceConnectionNotice.get()->bluetoothConnected);
    advance(AppModel::refreshInterval); // the next refresh sees its audio device

    const std::size_t before = requests.size();
    // The notice holds the headset and the direction, which is all the retry needs. The clock does
    // not move before the checks, so the switch must happen within this call.
    m.retryDeviceConnectionNotice();
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());
    EXPECT_GT(requests.size(), before) << "refreshed at once";
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadsetOutput));
}

TEST_F(BluetoothSelection, TheRefreshRescansOnlyAfterFifteenSecondsOfWallClock) {
    AppModel& m = startScanned();
    // A wall-clock reading taken at the last scan. An unchanged value means that no scan has run
    // since.
    const double firstScan = m.lastBluetoothScan;
    advance(15);
    EXPECT_EQ(m.lastBluetoothScan, firstScan);
    // At exactly 15 s no rescan is due yet. The extra 1.5 s lets a later refresh find the limit
    // passed.
    advance(1.5);
    EXPECT_GT(m.lastBluetoothScan, firstScan);
    // Wall clock set back: no rescan until 15 s after the last one again.
    time.advanceWallClock(-60);
    advance(15);
    // A rescan would have stamped a time no later than now, so a stamp still ahead of the clock
    // shows that none ran.
    EXPECT_GT(m.lastBluetoothScan, time.wallClock());
}

TEST_F(BluetoothSelection, ABookmarkWithoutAddressChangesNothingAndTheSettingsLinkOpens) {
    AppModel& m = startScanned();
    // The ID of this bookmark holds no Bluetooth address, so the call returns without adding a
    // pending entry or a label.
    m.beginBluetoothSelection(modeltest::bookmark("USB-Headset", true, true), false);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    m.retryDeviceConnectionNotice(); // no notice: nothing
    EXPECT_TRUE(m.pending.empty());
    m.openBluetoothSettings();
    // Compares the whole list, so a second opening or an additional link would fail as well.
    EXPECT_EQ(desktop->openedURLs(),
              (std::vector<std::string>{"x-apple.systempreferences:com.apple.BluetoothSettings"}));
}

} // namespace
