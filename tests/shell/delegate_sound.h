// What the simulated devices play while a launched delegate runs, heard in the test's own process: the
// delegate's work (the engine builds and updates its tap sessions on its queue) settles on the virtual
// clock, then deterministic I/O cycles run on the test thread and one device's output is captured. A
// "heard" test presses a real control, calls heard(), and reads a tone's level on the capture.
#pragma once

#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/qt_shell_environment.h"
#include "support/sim_audio.h"
#include "support/virtual_time.h"

#include <cmath>
#include <limits>
#include <string>

namespace shelltest {

struct Heard {
    platform::Capture capture;
    // Peak amplitude of one frequency on a channel (linear; 0 for silence).
    double tone(double frequency, UInt32 channel = 0) const {
        return support::toneAmplitude(capture, channel, frequency);
    }
    // The same in dBFS (−inf for silence).
    double toneDB(double frequency, UInt32 channel = 0) const {
        const double amplitude = tone(frequency, channel);
        return amplitude > 0 ? support::toDB(amplitude) : -std::numeric_limits<double>::infinity();
    }
};

class DelegateSound {
  public:
    // 10 ms; half a second holds whole periods of every tone on a 2 Hz step.
    static constexpr std::uint32_t kFrames = 480;

    DelegateSound(const support::InstalledWorld& world, support::VirtualTime& time)
        : world_(world), time_(time) {}

    // What the device with this UID plays over `seconds` once the delegate's work has settled and
    // `settleSeconds` of sound have let the ramps reach their targets. Empty when no such device is live.
    Heard heard(const std::string& uid, double settleSeconds = 1.0, double seconds = 0.5) {
        support::settle(time_);
        const AudioObjectID device = world_->deviceWithUID(uid);
        if (device == 0) return {};
        world_->runIOCycles(cycles(settleSeconds), kFrames);
        world_->startCapture(device);
        world_->runIOCycles(cycles(seconds), kFrames);
        return {world_->takeCapture(device)};
    }

  private:
    // A cycle lasts kFrames frames at 48 kHz on every device, whatever its rate.
    static std::uint32_t cycles(double seconds) {
        return static_cast<std::uint32_t>(std::lround(seconds * 48000 / kFrames));
    }

    const support::InstalledWorld& world_;
    support::VirtualTime& time_;
};

} // namespace shelltest
