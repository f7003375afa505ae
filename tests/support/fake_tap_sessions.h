// Tap sessions for engine tests that need no Core Audio: each build gets a real render state
// (OVCreateState) that the test renders into to move its counters, and the factory records what the engine
// asked for. Builds can be made to fail. Thread-safe, so the engine queue may build on another thread.
#pragma once

#include "audio/audio_engine.h"
#include "audio/audio_failure.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace support {

class FakeTapSessions {
  public:
    // One session the engine built.
    struct Built {
        AudioApp app;
        std::vector<OutputRouteSpec> routes;
        float gain = 0;
        std::string signature;
        PlaybackChannel channel = PlaybackChannel::stereo;
        double builtAt = 0;       // uptime of the build
        OVState* state = nullptr; // null once stopped
        bool stopped = false;
        std::size_t routingCalls = 0; // setRoutingParameters calls, the build's own included
        std::vector<OutputRouteSpec> lastRouting;
        // Per route of the last push: the ten-band headroom taken from the update's cache (0 otherwise), and
        // how many values that cache had computed by then.
        std::vector<float> lastHeadroom;
        std::size_t headroomComputed = 0;
        ~Built();
    };

    FakeTapSessions() = default;
    FakeTapSessions(const FakeTapSessions&) = delete;
    FakeTapSessions& operator=(const FakeTapSessions&) = delete;

    // The factory to hand to AudioEngine; it must not outlive this object.
    AudioEngine::SessionFactory factory();

    // The next build of `appID` throws `failure` (queued: one per call).
    void failNext(const std::string& appID, AudioFailure failure);
    // Every build of `appID` throws `failure` until clearFailures.
    void failAlways(const std::string& appID, AudioFailure failure);
    void clearFailures();

    // Uptimes of every build attempt of `appID`, failed ones included.
    std::vector<double> attempts(const std::string& appID) const;
    // Successful builds of `appID`, oldest first.
    std::vector<std::shared_ptr<Built>> builds(const std::string& appID) const;
    // The newest build of `appID` that is not stopped, or null.
    std::shared_ptr<Built> live(const std::string& appID) const;
    // Sessions not stopped, over all applications.
    std::size_t liveCount() const;

    // Runs `cycles` render callbacks of 64 stereo frames at level 0.5 on the live session of `appID`; the
    // callback count grows by `cycles`. Returns the last output's first sample.
    float render(const std::string& appID, int cycles = 1);
    // Runs one callback without an input list: the render counts a layout fault.
    void fault(const std::string& appID);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<double>> attempts_;
    std::map<std::string, std::vector<std::shared_ptr<Built>>> builds_;
    std::map<std::string, std::vector<AudioFailure>> nextFailures_;
    std::map<std::string, AudioFailure> alwaysFailures_;
};

} // namespace support
