// A level or equaliser change handed to the engine on its own (updateLevel, updateEqualizer) against the
// whole update: on random sequences of operations, one engine gets the changes as patches and another the
// whole desired state every time; after every step both hold the same sessions with the same render-state
// targets and routes, and publish the same statuses. Also: the status changes add up to the complete table,
// a patch publishes only what changed, and patches queue and coalesce as updates do.
#include "audio/audio_engine.h"
#include "engine/ov_state.h"
#include "support/fake_tap_sessions.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using support::FakeTapSessions;

// Everything but the channel count follows from the id, so two devices with different ids differ
// in UID and name as well. No simulated world stands behind them; the sessions in these tests are
// fakes.
AudioDevice device(AudioObjectID id, int outputs) {
    AudioDevice d;
    d.id = id;
    d.uid = "uid-" + std::to_string(id);
    d.name = "设备 " + std::to_string(id);
    d.outputs = outputs;
    return d;
}

AudioApp app(const std::string& id, AudioObjectID process, bool audible) {
    AudioApp a;
    a.id = id;
    a.name = id;
    a.processes = {process};
    a.audible = audible;
    return a;
}

// One engine with its fake sessions and the statuses it published, both ways.
struct Side {
    // Declared before the engine because the engine's initialiser takes the factory from it, and
    // because the engine is destroyed first and may still hold sessions made by it.
    FakeTapSessions fakes;
    std::unique_ptr<AudioEngine> engine = std::make_unique<AudioEngine>(fakes.factory());
    AppAudioStatusTable whole;     // the last complete table (onStatus)
    AppAudioStatusTable fromParts; // every change applied in turn (onStatusChanges)
    std::vector<AudioEngine::StatusChanges> changes;

    // Both callbacks capture `this`, so a Side has to stay at the address where it was
    // constructed.
    Side() {
        engine->onStatus = [this](const AppAudioStatusTable& table) { whole = table; };
        // Each change is stored as well as applied: the list lets a test count what was published,
        // and the running table shows whether the pieces add up to the whole.
        engine->onStatusChanges = [this](const AudioEngine::StatusChanges& c) {
            changes.push_back(c);
            c.applyTo(fromParts);
        };
    }
};

// Runs two engines on one shared `request`. `patched` gets level and equaliser changes through the
// patch calls, `reference` gets the complete state each time, and expectSame() requires the two to
// be indistinguishable.
class EnginePatchTest : public support::VirtualTimeTest {
  protected:
    EnginePatchTest() {
        // Applications 2 and 5 are not audible, since 2 % 3 and 5 % 3 are both 2. The random
        // sequences thus cover silent applications too.
        for (int i = 0; i < 6; ++i)
            allApps.push_back(app("app" + std::to_string(i), AudioObjectID(100 + i), i % 3 != 2));
        request.apps = allApps;
        request.defaultKey = "speakers";
        request.routeDevices = {{"speakers", device(40, 2)}, {"usb", device(41, 2)}, {"mono", device(42, 1)}};
        request.enabled = true;
    }

    void wholeUpdate(Side& side) { side.engine->update(request); }
    // The action runs twice, so random picks, clock advances and changes to `request` belong
    // before the call. Inside it they would happen once per side and make the two sides differ for
    // no reason of the engine's.
    void both(const std::function<void(Side&)>& action) {
        action(patched);
        action(reference);
    }

    // What one operation sends: the patched side as the model sends it, the reference side the whole state.
    void setLevel(const std::string& id, std::optional<AppLevel> level) {
        // `request` is changed before anything is sent, so the reference update and the fallback
        // below both contain the new level. An empty `level` removes the entry, which is not the
        // same as storing a default one.
        if (level)
            request.levels[id] = *level;
        else
            request.levels.erase(id);
        // A refused patch means the engine has had no update since it started or last stopped. The
        // whole state is sent instead, so the change is not lost.
        if (!patched.engine->updateLevel(id, level)) wholeUpdate(patched);
        wholeUpdate(reference);
    }
    void setEqualizer(const std::string& key, const DeviceEQ& eq) {
        // As in setLevel(), the shared state is changed first, so a refused patch can be replaced
        // by a whole update that already holds this equaliser.
        request.advanced.equalizers[key] = eq;
        if (!patched.engine->updateEqualizer(key, eq)) wholeUpdate(patched);
        wholeUpdate(reference);
    }

    void expectSame(const std::string& step) {
        SCOPED_TRACE(step);
        // The patched side is judged by its accumulated changes, so a status that changed without
        // being published shows up here as a difference.
        EXPECT_EQ(patched.fromParts, reference.whole);
        EXPECT_EQ(reference.fromParts, reference.whole) << "the changes add up to the complete table";
        EXPECT_EQ(patched.fakes.liveCount(), reference.fakes.liveCount());
        for (const AudioApp& a : allApps) {
            SCOPED_TRACE(a.id);
            auto mine = patched.fakes.live(a.id);
            auto theirs = reference.fakes.live(a.id);
            // Ends this helper, not the test. The random loop checks HasFailure() afterwards and
            // stops there.
            ASSERT_EQ(mine != nullptr, theirs != nullptr);
            // Equal build counts show that a patch causes neither an extra rebuild nor a missed
            // one, even when the sessions look the same in the end.
            EXPECT_EQ(patched.fakes.builds(a.id).size(), reference.fakes.builds(a.id).size());
            EXPECT_EQ(patched.fakes.attempts(a.id), reference.fakes.attempts(a.id));
            if (!mine) continue;
            EXPECT_EQ(mine->signature, theirs->signature);
            // Compared exactly, without a tolerance: both paths start from the same values and
            // should arrive at the same targets.
            EXPECT_EQ(mine->state->targetGain.load(), theirs->state->targetGain.load());
            EXPECT_EQ(mine->state->targetDucking.load(), theirs->state->targetDucking.load());
            EXPECT_EQ(mine->state->playbackChannel.load(), theirs->state->playbackChannel.load());
            EXPECT_EQ(mine->lastRouting, theirs->lastRouting);
            EXPECT_EQ(mine->lastHeadroom, theirs->lastHeadroom);
        }
    }

    std::vector<AudioApp> allApps;
    AudioEngine::Request request;
    Side patched;
    Side reference;
};

TEST_F(EnginePatchTest, PatchesAndWholeUpdatesAgreeAfterEveryStepOfRandomSequences) {
    // 0.99995 puts a volume just short of full into the draw, next to full volume and silence, so
    // both paths have to agree on how they treat it.
    const float volumes[] = {0.3f, 0.8f, 1.0f, 0.99995f, 0.0f};
    const float gains[] = {0.0f, 3.0f, -6.0f, 12.0f};
    const char* const eqKeys[] = {"speakers", "usb", "mono"};
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Fixed seeds make a failing sequence repeatable. Taking a remainder of the generator's
        // output also gives the same picks with every standard library, which the standard
        // distributions do not promise.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Neither the engines nor `request` are reset between seeds, so a new sequence goes on
        // from the state the last one left. This update also revives engines that a stop had
        // ended.
        both([&](Side& side) { wholeUpdate(side); });
        pump();
        for (int step = 0; step < 80; ++step) {
            const std::string id = "app" + std::to_string(pick(7)); // app6 is never listed
            // The lookup is guarded because operator[] would insert a default level into the
            // shared request, although no operation had set one.
            AppLevel level = request.levels.count(id) ? request.levels[id] : AppLevel{};
            std::string what;
            // Repeated labels weight the draw: of twenty values, four change a volume, two a mute,
            // one forgets a level and three change an equaliser. Half of the steps thus go through
            // the patch calls.
            switch (pick(20)) {
            case 0:
            case 1:
            case 2:
            case 3:
                what = "volume of " + id;
                level.volume = volumes[pick(5)];
                level.muted = false;
                setLevel(id, level);
                break;
            case 4:
            case 5:
                what = "mute of " + id;
                level.muted = !level.muted;
                setLevel(id, level);
                break;
            case 6:
                what = "level of " + id + " forgotten";
                setLevel(id, std::nullopt);
                break;
            case 7:
            case 8:
            case 9: {
                const std::string key = eqKeys[pick(3)];
                DeviceEQ eq = request.advanced.equalizers[key];
                what = "equaliser of " + key;
                if (pick(4) == 0) eq.enabled = !eq.enabled;
                // Picks among the first five bands, an index that is valid both for the short
                // layout and after the next line has switched to ten bands.
                eq.bands[std::size_t(pick(5))] = gains[pick(4)];
                if (pick(5) == 0) eq.bands = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; // ten bands
                setEqualizer(key, eq);
                break;
            }
            case 10:
                what = "ear and output of " + id;
                level.singleEar = pick(2) ? std::optional(PlaybackChannel::left) : std::nullopt;
                level.outputDeviceID = pick(2) ? std::optional<std::string>("usb") : std::nullopt;
                // Ear and output are written straight into `request` and sent as a whole update to
                // both sides. It mixes other changes in between the patches, so patches also land
                // on sessions with their own output.
                request.levels[id] = level;
                both([&](Side& side) { wholeUpdate(side); });
                break;
            case 11:
                what = "solo, ducking or protection";
                switch (pick(3)) {
                case 0:
                    request.solo = request.solo ? std::nullopt : std::optional(id);
                    break;
                case 1:
                    if (request.ducking.empty())
                        request.ducking[id] = 0.25f;
                    else
                        request.ducking.clear();
                    break;
                default:
                    request.protectionActive = !request.protectionActive;
                }
                both([&](Side& side) { wholeUpdate(side); });
                break;
            case 12:
                what = "processing switch";
                request.enabled = !request.enabled;
                both([&](Side& side) { wholeUpdate(side); });
                break;
            case 13: {
                what = "applications change";
                // The list is drawn once, before both(), and each application stays in with a
                // chance of three in four. Levels of applications left out remain in the request,
                // so patches can name applications that are not running.
                request.apps.clear();
                for (const AudioApp& a : allApps)
                    if (pick(4) != 0) request.apps.push_back(a);
                both([&](Side& side) { wholeUpdate(side); });
                break;
            }
            case 14:
                what = "multi-output";
                request.advanced.multiOutput.enabled = !request.advanced.multiOutput.enabled;
                request.advanced.multiOutput.devices = {"speakers", "usb"};
                request.advanced.multiOutput.levels = {{"usb", 0.5f}};
                both([&](Side& side) { wholeUpdate(side); });
                break;
            case 15:
                what = "render, then a refresh";
                both([&](Side& side) {
                    for (const AudioApp& a : allApps)
                        if (side.fakes.live(a.id)) side.fakes.render(a.id);
                    wholeUpdate(side);
                });
                break;
            case 16:
                what = "time passes, then a refresh";
                // Both engines read the same virtual clock, so it is advanced once for the two. A
                // single step of 0.6 s stays within a one-second hold and two in a row, 1.2 s, go
                // past it.
                advance(0.6);
                both([&](Side& side) { wholeUpdate(side); });
                break;
            case 17:
                what = "the next build of " + id + " fails";
                both([&](Side& side) {
                    // Nothing is built in this step. The failure waits for the application's next
                    // build, which may come several steps later and must then happen on both sides
                    // alike.
                    side.fakes.failNext(id, AudioFailure("输出设备尚未准备就绪。", true));
                });
                break;
            case 18:
                what = "retry, then a whole update (as every caller of retry does)";
                both([&](Side& side) {
                    side.engine->retry();
                    wholeUpdate(side);
                });
                break;
            default:
                what = "stop";
                // After this the engines hold no update, so the next level or equaliser patch is
                // refused and takes the fallback in setLevel() or setEqualizer().
                both([&](Side& side) { side.engine->stopAll(false); });
            }
            pump();
            expectSame(std::to_string(step) + ": " + what);
            // Stops at the first difference, since later steps would build on states that already
            // disagree. The traces name the seed and the step.
            if (HasFailure()) return;
        }
    }
}

TEST_F(EnginePatchTest, ALevelTickPublishesOnlyWhatChangedAndTouchesOnlyItsSession) {
    request.levels["app0"].volume = 0.5f;
    request.levels["app1"].volume = 0.5f;
    wholeUpdate(patched);
    pump();
    // Rendering and a second update let both sessions settle. Otherwise the end of their pending
    // state could be published later and be mistaken for an effect of the patch.
    patched.fakes.render("app0");
    patched.fakes.render("app1");
    wholeUpdate(patched);
    pump();
    auto other = patched.fakes.live("app1");
    ASSERT_TRUE(other);
    const std::size_t otherPushes = other->routingCalls;
    patched.changes.clear();

    // From 0.5 to 0.7 the gain changes but the status text does not, so the new target must reach
    // the session while nothing is published. Muting afterwards changes the text, and exactly one
    // entry for app0 is expected.
    AppLevel louder;
    louder.volume = 0.7f;
    ASSERT_TRUE(patched.engine->updateLevel("app0", louder));
    pump();
    EXPECT_EQ(patched.fakes.live("app0")->state->targetGain.load(), 0.7f);
    EXPECT_EQ(other->routingCalls, otherPushes) << "the other session is left alone";
    EXPECT_TRUE(patched.changes.empty()) << "the label did not change";

    AppLevel muted = louder;
    muted.muted = true;
    ASSERT_TRUE(patched.engine->updateLevel("app0", muted));
    pump();
    ASSERT_EQ(patched.changes.size(), 1u);
    EXPECT_EQ(patched.changes[0].changed.size(), 1u);
    EXPECT_EQ(patched.changes[0].changed.at("app0").message, "已静音");
    EXPECT_TRUE(patched.changes[0].removed.empty());
}

TEST_F(EnginePatchTest, APatchNeedsAnUpdateSinceTheLastStopAndCoalescesWithTheQueue) {
    AppLevel level;
    level.volume = 0.4f;
    // No update has been sent yet, so the patch is refused. The refusal leaves nothing behind: the
    // caller has to send the whole state itself.
    EXPECT_FALSE(patched.engine->updateLevel("app0", level)) << "nothing to apply it to yet";
    EXPECT_FALSE(patched.engine->updateEqualizer("speakers", DeviceEQ{}));
    // Not pumped on purpose. The update is still queued when the patches arrive, yet they are
    // accepted, so acceptance depends on an update having been sent, not on its having run.
    wholeUpdate(patched);
    // Queued behind the update: ticks of one application replace each other; the last one counts.
    for (float volume : {0.1f, 0.2f, 0.3f}) {
        level.volume = volume;
        EXPECT_TRUE(patched.engine->updateLevel("app0", level));
    }
    pump();
    ASSERT_TRUE(patched.fakes.live("app0"));
    EXPECT_EQ(patched.fakes.live("app0")->state->targetGain.load(), 0.3f);
    EXPECT_EQ(patched.fakes.live("app0")->routingCalls, 2u) << "built by the one patch left: build and push";

    // A whole update carries the patches queued before it.
    level.volume = 0.9f;
    EXPECT_TRUE(patched.engine->updateLevel("app0", level));
    // The newer request says 0.6, so it must win over the 0.9 still waiting in the queue. A patch
    // applied after the update it preceded would leave 0.9 here.
    request.levels["app0"].volume = 0.6f;
    wholeUpdate(patched);
    pump();
    EXPECT_EQ(patched.fakes.live("app0")->state->targetGain.load(), 0.6f);

    patched.engine->stopAll(true);
    // Checked before pump(), so the stop has to make the engine refuse patches by the time it
    // returns. The emptied table, by contrast, arrives with the callbacks that pump() delivers.
    EXPECT_FALSE(patched.engine->updateLevel("app0", level)) << "a stop forgets the update";
    pump();
    EXPECT_TRUE(patched.fromParts.empty());
}

} // namespace
