// Interface of the tap session as agreed with the tap branch, so the engine builds before that branch lands.
// Replaced by the tap branch's own header (and its implementation) on merge; nothing here is defined.
#pragma once

#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "audio/device_kinds.h"
#include "platform/core_audio_types.h"
#include "settings/device_eq.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct OVState;

struct OutputRouteSpec {
    std::string key;
    AudioDevice device;
    float gain = 1;
    DeviceEQ eq;
    float boost = 1;
};

class TapSession {
  public:
    TapSession(const AudioApp& app, std::vector<OutputRouteSpec> routes, float gain, std::string signature,
               PlaybackChannel channel);
    ~TapSession();
    TapSession(const TapSession&) = delete;
    TapSession& operator=(const TapSession&) = delete;
    void setRoutingParameters(const std::vector<OutputRouteSpec>& routes);
    void stop();

    AudioObjectID tap = 0;
    AudioObjectID aggregate = 0;
    std::optional<AudioDeviceIOProcID> ioProc;
    OVState* state = nullptr;
    const std::string signature;
    std::map<std::string, DeviceEQ> appliedEQ;
    double renderSampleRate = 48000;
    std::vector<std::string> routeKeys;
};
