// One application's processing: a private process tap on its processes (which silences their own output
// while it is read), a private aggregate device holding the route devices and the tap, a render state and
// the render engine's I/O procedure running on the aggregate. Built, updated and stopped on the engine's
// serial queue only; every Core Audio object a session creates is destroyed by that session.
#pragma once

#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "platform/core_audio_types.h"
#include "settings/device_eq.h"
#include "settings/device_kinds.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct OVState;

// One output route requested for an application.
struct OutputRouteSpec {
    std::string key;    // matches routes between updates (a bookmark id or the default-output key)
    AudioDevice device; // the live output device: its uid and outputs (1 or 2 channels) are used
    float gain = 1;     // route gain 0...1 (the device's multi-output level, else 1)
    DeviceEQ eq;        // the device's equaliser
    float boost = 1;    // 1 or 2

    bool operator==(const OutputRouteSpec&) const = default;
};

// Automatic equaliser headroom shared by the sessions of one engine update: each distinct (equaliser, sample
// rate) is computed once, when a session first uploads it, and the value is handed to every other session
// that uploads the same. An update moving one band of an equaliser used by fifty sessions thus costs one
// headroom computation, not fifty. Engine queue.
class HeadroomCache {
  public:
    // `eq.compensationDB(sampleRate)`.
    float compensationDB(const DeviceEQ& eq, double sampleRate);
    // How many values were computed (not found).
    std::size_t computed() const { return entries_.size(); }

  private:
    struct Entry {
        DeviceEQ eq;
        double sampleRate;
        float value;
    };
    std::vector<Entry> entries_;
};

class TapSession {
  public:
    // Aggregate device UIDs begin with this; discovery skips such devices.
    static constexpr const char* kAggregateUIDPrefix = "com.local.Olvent.aggregate.";

    // Builds and starts the tap, the aggregate device of the routes' devices (in route order), the render
    // state at master gain `gain` and ear mode `channel`, and the I/O procedure. Throws AudioFailure after
    // destroying whatever it had built. May block up to 25 × 20 ms while the aggregate publishes its streams.
    // Engine queue.
    TapSession(const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
               std::string signature, PlaybackChannel channel);
    // Runs stop().
    ~TapSession();
    TapSession(const TapSession&) = delete;
    TapSession& operator=(const TapSession&) = delete;

    // Pushes each route's gain and boost, and its equaliser when it differs from the last upload, into the
    // render state; routes are matched to the session's by key. A ten-band equaliser's automatic headroom
    // at the render rate is taken from `headroom`. Does nothing once stopped. Engine queue.
    void setRoutingParameters(const std::vector<OutputRouteSpec>& routes, HeadroomCache& headroom);
    // The same with headroom computed for this call alone.
    void setRoutingParameters(const std::vector<OutputRouteSpec>& routes);

    // Stops and destroys the I/O procedure, then the aggregate device, the tap and the render state (which is
    // abandoned instead when the system refused every way of stopping the procedure). Safe to call more than
    // once. Engine queue.
    void stop();

    AudioObjectID tap() const { return tap_; }
    AudioObjectID aggregate() const { return aggregate_; }
    AudioDeviceIOProcID ioProc() const { return ioProc_; }
    // The render state (null once stopped): the engine sets the master parameters and reads the counters.
    OVState* state() const { return state_; }
    const std::string& signature() const { return signature_; }
    // The equaliser last uploaded per route key.
    const std::map<std::string, DeviceEQ>& appliedEQ() const { return appliedEQ_; }
    // The aggregate's nominal rate (48000 when unreadable or not a usable rate).
    double renderSampleRate() const { return renderSampleRate_; }
    // Route index i of the render state is routeKeys()[i].
    const std::vector<std::string>& routeKeys() const { return routeKeys_; }

  private:
    void build(const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
               PlaybackChannel channel);

    AudioObjectID tap_ = 0;
    AudioObjectID aggregate_ = 0;
    AudioDeviceIOProcID ioProc_ = nullptr;
    OVState* state_ = nullptr;
    const std::string signature_;
    std::map<std::string, DeviceEQ> appliedEQ_;
    double renderSampleRate_ = 48000;
    std::vector<std::string> routeKeys_;
};
