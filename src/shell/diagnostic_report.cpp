/*
 * Turns device and application records into plain key=value lines. writeDiagnosticReport walks
 * both lists and leaves the text of a record to deviceLine or applicationLine, which only build
 * strings; a device's volume is read from the HAL while its line is being built.
 */
#include "shell/diagnostic_report.h"

#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "audio/hal.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>

namespace shell {

std::string diagnosticVolumeText(AudioObjectID device) {
    const std::string unsupported = "unsupported";
    std::optional<Float32> mean = HAL::volume(device, false);
    if (!mean) return unsupported;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), *mean, std::chars_format::fixed);
    if (error != std::errc()) return unsupported;
    std::string text(buffer, end);
    // The shortest form of 1.0f is "1" and of zero "0", so these gain ".0", while 0.75 already has
    // its point.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string deviceLine(const AudioDevice& device) {
    return "device=" + std::to_string(device.id) + " name=" + device.name +
           " input=" + std::to_string(device.inputs) + " output=" + std::to_string(device.outputs) +
           " volume=" + diagnosticVolumeText(device.id);
}

std::string applicationLine(const AudioApp& app) {
    std::string line = "app=" + app.name + " id=" + app.id + " processes=[";
    for (std::size_t i = 0; i < app.processes.size(); ++i)
        line += (i ? ", " : "") + std::to_string(app.processes[i]);
    return line + "] playing=" + (app.audible ? "true" : "false");
}

void writeDiagnosticReport(std::ostream& out) {
    out << "Brevaly diagnostics (read-only)\n";
    for (const AudioDevice& device : AudioDevice::all())
        out << deviceLine(device) << '\n';
    AudioApp::PresentationCache cache; // fresh, and dropped with the report
    for (const AudioApp& app : AudioApp::all(cache))
        out << applicationLine(app) << '\n';
    // Pushes buffered text out now, so that a failed write shows in the stream state that
    // runBrevaly tests on return.
    out.flush();
}

} // namespace shell
