/*
 * Builds sessions around a real render state and keeps a record of each successful build for the
 * test to inspect. The factory first notes the attempt, then throws a failure if one is set, and
 * otherwise creates a Built that is shared between the builds_ map and the session's callbacks.
 * Those callbacks update the record under the same mutex that the queries take. render and fault
 * look up the live record and run OVRender on its state directly.
 */
#include "support/fake_tap_sessions.h"

#include "engine/render_engine.h"
#include "platform/dispatch.h"

#include <array>
#include <stdexcept>

namespace support {

// Frees the state of a build that was never stopped. Stopping sets the pointer to null, so a state
// is not destroyed twice.
FakeTapSessions::Built::~Built() {
    OVDestroyState(state);
}

AudioEngine::SessionFactory FakeTapSessions::factory() {
    return [this](const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
                  const std::string& signature, PlaybackChannel channel) {
        std::lock_guard lock(mutex_);
        const double now = platform::dispatcher().uptime();
        // Noted before anything can throw, so failed attempts are listed too.
        attempts_[app.id].push_back(now);
        // Queued failures are used up before the lasting one is looked at: after two failNext
        // calls and one failAlways, the first two builds throw the queued failures in order and
        // later ones the lasting failure.
        if (auto it = nextFailures_.find(app.id); it != nextFailures_.end() && !it->second.empty()) {
            AudioFailure failure = it->second.front();
            it->second.erase(it->second.begin());
            throw failure;
        }
        if (auto it = alwaysFailures_.find(app.id); it != alwaysFailures_.end()) throw it->second;

        auto built = std::make_shared<Built>();
        built->app = app;
        built->routes = routes;
        built->gain = gain;
        built->signature = signature;
        built->channel = channel;
        built->builtAt = now;
        built->state = OVCreateState(1, gain, 48000);
        if (!built->state) throw AudioFailure("音频缓冲初始化失败。");
        OVSetPlaybackChannel(built->state, static_cast<std::uint32_t>(channel));
        // The build itself counts as the first routing call, so a build followed by two updates
        // shows 3.
        built->routingCalls = 1;
        built->lastRouting = routes;
        builds_[app.id].push_back(built);

        auto session = std::make_unique<AudioEngine::Session>();
        session->signature = signature;
        session->state = built->state;
        // Holding the Built by shared pointer keeps the record valid for the test after the engine
        // has dropped the session, and the other way round.
        session->setRoutingParameters = [this, built](const std::vector<OutputRouteSpec>& r,
                                                      HeadroomCache& headroom) {
            std::lock_guard guard(mutex_);
            ++built->routingCalls;
            built->lastRouting = r;
            // As a real session at 48 kHz would, on every call (a real one only when the equaliser changed).
            built->lastHeadroom.clear();
            for (const OutputRouteSpec& route : r)
                built->lastHeadroom.push_back(route.eq.isTenBand() ? headroom.compensationDB(route.eq, 48000)
                                                                   : 0);
            // Read after the loop, so values computed for this very push are included.
            built->headroomComputed = headroom.computed();
        };
        session->stop = [this, built] {
            std::lock_guard guard(mutex_);
            // A repeated stop does nothing, which keeps the state from being destroyed again.
            if (built->stopped) return;
            built->stopped = true;
            OVDestroyState(built->state);
            built->state = nullptr;
        };
        return session;
    };
}

void FakeTapSessions::failNext(const std::string& appID, AudioFailure failure) {
    std::lock_guard lock(mutex_);
    nextFailures_[appID].push_back(std::move(failure));
}

void FakeTapSessions::failAlways(const std::string& appID, AudioFailure failure) {
    std::lock_guard lock(mutex_);
    // Unlike failNext, a second call replaces the failure set before.
    alwaysFailures_.insert_or_assign(appID, std::move(failure));
}

void FakeTapSessions::clearFailures() {
    std::lock_guard lock(mutex_);
    nextFailures_.clear();
    alwaysFailures_.clear();
}

std::vector<double> FakeTapSessions::attempts(const std::string& appID) const {
    std::lock_guard lock(mutex_);
    auto it = attempts_.find(appID);
    return it == attempts_.end() ? std::vector<double>{} : it->second;
}

std::vector<std::shared_ptr<FakeTapSessions::Built>> FakeTapSessions::builds(const std::string& appID) const {
    std::lock_guard lock(mutex_);
    auto it = builds_.find(appID);
    return it == builds_.end() ? std::vector<std::shared_ptr<Built>>{} : it->second;
}

std::shared_ptr<FakeTapSessions::Built> FakeTapSessions::live(const std::string& appID) const {
    std::lock_guard lock(mutex_);
    auto it = builds_.find(appID);
    if (it == builds_.end()) return nullptr;
    // Walks from the newest build back: if the second of two builds is stopped, the first is
    // returned as long as it still runs.
    for (auto b = it->second.rbegin(); b != it->second.rend(); ++b)
        if (!(*b)->stopped) return *b;
    return nullptr;
}

std::size_t FakeTapSessions::liveCount() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [id, list] : builds_)
        for (const auto& b : list)
            n += !b->stopped;
    return n;
}

namespace {

constexpr std::size_t kFrames = 64;

// One interleaved stereo buffer: 64 frames * 2 channels * 4 bytes = 512 bytes. mData points into
// the object's own samples, so a copy would still point at the original's; use it in place.
struct OneBuffer {
    AudioBufferList list{1, {{2, kFrames * 2 * sizeof(float), nullptr}}};
    std::array<float, kFrames * 2> samples{};
    explicit OneBuffer(float level) {
        samples.fill(level);
        list.mBuffers[0].mData = samples.data();
    }
};

} // namespace

// The output buffer is reused between cycles, so the result comes from the last one; with zero
// cycles it is the initial 0. Throws std::logic_error when no session is live.
float FakeTapSessions::render(const std::string& appID, int cycles) {
    std::shared_ptr<Built> session = live(appID);
    if (!session) throw std::logic_error("no live session of " + appID);
    OneBuffer input(0.5f);
    OneBuffer output(0);
    for (int i = 0; i < cycles; ++i)
        OVRender(session->state, &input.list, &output.list);
    return output.samples[0];
}

void FakeTapSessions::fault(const std::string& appID) {
    std::shared_ptr<Built> session = live(appID);
    if (!session) throw std::logic_error("no live session of " + appID);
    OneBuffer output(0);
    OVRender(session->state, nullptr, &output.list);
}

} // namespace support
