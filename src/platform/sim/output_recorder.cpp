/*
 * Captures each output device's sound from construction until finish, which turns the captures
 * into WAV files. The constructor fixes the device list and starts the captures; finish walks that
 * same list, so a device that appears later gets no file.
 */
#include "platform/sim/output_recorder.h"

#include "platform/sim/world_io.h"

#include <stdexcept>

namespace platform {

OutputRecorder::OutputRecorder(std::shared_ptr<World> world, std::filesystem::path folder,
                               std::uint64_t maxBytesPerFile)
    : world_(std::move(world)), folder_(std::move(folder)) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // The error code is ignored because this check decides: a folder that already exists passes.
    if (!std::filesystem::is_directory(folder_))
        throw std::runtime_error("录音文件夹 " + folder_.string() + " 无法创建");
    for (AudioObjectID device : world_->devices()) {
        if (world_->streams(device, false).empty()) continue;
        const auto uid = world_->valueAs<CFRef>(device, globalAddress(fourcc("uid ")));
        const auto text = uid ? cfStringText(uid->get()) : std::nullopt;
        // Without a readable UID, the device number in decimal names the file.
        devices_.emplace_back(device, text.value_or(std::to_string(device)));
        world_->startCapture(device, maxBytesPerFile);
    }
}

std::string OutputRecorder::fileNameFor(const std::string& uid) {
    std::string name;
    for (char c : uid) {
        // Tested byte by byte, so "a:b/c" gives "a_b_c.wav" and a two-byte UTF-8 letter gives two
        // underscores.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name + ".wav";
}

std::vector<std::filesystem::path> OutputRecorder::finish() {
    std::vector<std::filesystem::path> written;
    if (finished_) return written;
    // Set before any capture is taken, so a second call returns an empty list.
    finished_ = true;
    for (const auto& [device, uid] : devices_) {
        const Capture capture = world_->takeCapture(device);
        if (capture.channels == 0) continue;
        const auto path = folder_ / fileNameFor(uid);
        try {
            writeWavFile(path.string(), capture);
            written.push_back(path);
        } catch (const std::exception& e) {
            // Caught per device so that one failed write doesn't cost the remaining recordings.
            failures_.push_back(e.what());
        }
    }
    return written;
}

} // namespace platform
