// Records what every output device of a live world plays while the program runs, for a person to listen
// to or a check to measure: each output device's samples from `start` on, written at `finish` as a 32-bit
// float WAV file named by the device's UID (characters outside [A-Za-z0-9._-] become "_") in one folder.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/sim/device_meter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class World;

class OutputRecorder {
  public:
    // Starts capturing every output device of the world, each up to `maxBytesPerFile` of samples (a WAV
    // file's limit unless a test asks for less). Makes the folder; throws std::runtime_error when it cannot.
    OutputRecorder(std::shared_ptr<World> world, std::filesystem::path folder,
                   std::uint64_t maxBytesPerFile = kMaxWavDataBytes);
    // Writes the files (once, each atomically; see writeWavFile); returns the paths written. A file that
    // cannot be written, or a recording that grew past the limit, is skipped and named in `failures`.
    std::vector<std::filesystem::path> finish();
    const std::vector<std::string>& failures() const { return failures_; }

    static std::string fileNameFor(const std::string& uid);

  private:
    std::shared_ptr<World> world_;
    std::filesystem::path folder_;
    std::vector<std::pair<AudioObjectID, std::string>> devices_;
    std::vector<std::string> failures_;
    bool finished_ = false;
};

} // namespace platform
