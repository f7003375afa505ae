/*
 * Turns one output device's stored equaliser setting into an editor snapshot, and turns each edit
 * into a complete DeviceEQ to write. make() looks the setting up in the model's preferences and
 * copies it into eq. The with... methods, converted() and reverted() are const: they build a new
 * record and leave the snapshot and the model as they are, so an edit shows only once the result
 * has been committed and make() has run again. Typed gains go through parseField() and then
 * withFieldBand(), and either can refuse. The sample rate is looked up separately, from the live
 * device behind the bookmark.
 */
#include "ui/equaliser/equalizer_editor_state.h"

#include "audio/bluetooth_audio.h"
#include "audio/fixed_property_read.h"
#include "model/app_model.h"
#include "ui/equaliser/band_slider_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {
namespace {

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A value that prints as zero prints without a minus sign.
std::string unsignedZero(const char* format, double value) {
    // Comparing printed texts ties the test to the format's own precision instead of a fixed
    // threshold. With "%+.1f dB", -0.04 negated prints "+0.0 dB", the same as zero, so it becomes
    // 0; -0.06 negated prints "+0.1 dB", so it stays and prints "-0.1 dB".
    if (std::signbit(value) && formatted(format, -value) == formatted(format, 0.0)) value = 0;
    return formatted(format, value);
}

} // namespace

std::string signedDBText(double value) {
    return unsignedZero("%+.1f dB", value);
}

DeviceEQ EqualizerEditorState::fallback() {
    DeviceEQ eq;
    eq.enabled = false;
    eq.bands = std::vector<float>(DeviceEQ::tenBandCentres.size(), 0.0f);
    eq.tenBand = true;
    return eq;
}

// A missing advanced record and a missing entry for the device both end in fallback(). The result
// is a copy, so later changes to the preferences don't reach it.
DeviceEQ EqualizerEditorState::storedEQ(const AppModel& model, const std::string& deviceID) {
    const auto& advanced = model.preferences.get().advanced;
    if (advanced) {
        const auto found = advanced->equalizers.find(deviceID);
        if (found != advanced->equalizers.end()) return found->second;
    }
    return fallback();
}

EqualizerEditorState EqualizerEditorState::make(const AppModel& model, const std::string& deviceID,
                                                bool detailed) {
    return {deviceID, detailed, storedEQ(model, deviceID)};
}

// Fractions are cut, not rounded, both in hertz and in thousands: 31.5 gives "31" and 16000 gives
// "16k".
std::string EqualizerEditorState::bandLabel(double frequency) {
    const auto whole = static_cast<long long>(frequency);
    if (whole < 1000) return std::to_string(whole);
    return std::to_string(whole / 1000) + "k";
}

std::string EqualizerEditorState::sliderLabel(double frequency) {
    return std::to_string(static_cast<long long>(frequency)) + " Hz 增益";
}

std::string EqualizerEditorState::fieldAccessibleName(double frequency) {
    return std::to_string(static_cast<long long>(frequency)) + " Hz 增益，单位 dB";
}

std::string EqualizerEditorState::fieldText(double gain, std::string_view decimalSeparator) {
    std::string text = unsignedZero("%.1f", gain);
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text;
}

// Strips outer blanks, takes at most one sign, then rebuilds the number in digits with '.' as its
// separator. With "," as separator, "-2,5" sets negative, collects "2.5" and returns -2.5. An
// exponent, a grouping mark, a second sign or an inner blank ends in nullopt.
std::optional<double> EqualizerEditorState::parseField(std::string_view text,
                                                       std::string_view decimalSeparator) {
    // Blanks around the entry are allowed; inside it only a sign, digits and one separator.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    constexpr std::string_view minusSign = "\u2212";
    if (text.starts_with(minusSign)) {
        negative = true;
        // The typographic minus takes several bytes in UTF-8, so its whole length is removed, not
        // one character.
        text.remove_prefix(minusSign.size());
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    bool separator = false, anyDigit = false;
    while (!text.empty()) {
        if (text.front() >= '0' && text.front() <= '9') {
            digits.push_back(text.front());
            anyDigit = true;
            text.remove_prefix(1);
        } else if (!separator && !decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
            // An empty decimalSeparator never gets here: starts_with would accept it at any
            // position and a '.' would be added that nobody typed.
            separator = true;
            digits.push_back('.');
            text.remove_prefix(decimalSeparator.size());
        } else {
            return std::nullopt;
        }
    }
    // A sign or a separator alone is no number, while ",5" and "5," each have a digit and pass.
    if (!anyDigit) return std::nullopt;
    const double value = std::strtod(digits.c_str(), nullptr);
    // A very long run of digits overflows to infinity and is refused here.
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string EqualizerEditorState::headroomText(float compensationDB) {
    return "补偿 \u2212" + unsignedZero("%.1f", compensationDB) + " dB";
}

DeviceEQ EqualizerEditorState::withEnabled(bool enabled) const {
    DeviceEQ next = eq;
    next.enabled = enabled;
    return next;
}

// Works on the normalized gains, so the index is checked against that list and not against the
// stored one. A band past its end changes no gain, yet the returned record still carries the
// normalized list.
DeviceEQ EqualizerEditorState::withBand(std::size_t band, float gain) const {
    DeviceEQ next = eq;
    next.bands = eq.normalizedBands();
    if (band < next.bands.size()) next.bands[band] = gain;
    return next;
}

DeviceEQ EqualizerEditorState::withSliderBand(std::size_t band, double value) const {
    return withBand(band, static_cast<float>(BandSliderGeometry::snap(value)));
}

std::optional<DeviceEQ> EqualizerEditorState::withFieldBand(std::size_t band, double value) const {
    // Must come before the clamp, since std::clamp hands NaN straight back. Finite entries are
    // limited only: 15 becomes 12, while 3.3 stays off the slider's grid.
    if (!std::isfinite(value)) return std::nullopt;
    return withBand(band, static_cast<float>(std::clamp(value, -12.0, 12.0)));
}

DeviceEQ EqualizerEditorState::withBandReset(std::size_t band) const {
    return withBand(band, 0.0f);
}

DeviceEQ EqualizerEditorState::withPreamp(double value) const {
    DeviceEQ next = eq;
    // Limiting comes before rounding. Both limits are multiples of 0.5, so the rounding can't
    // leave the range: 3.25 doubles to 6.5, rounds to 7 and gives 3.5, and -3.25 gives -3.5.
    const double limited =
        std::isfinite(value) ? std::clamp(value, double(DeviceEQ::preampMinDB), double(DeviceEQ::preampMaxDB))
                             : 0.0;
    // Halves away from zero, as the band sliders.
    next.preamp = static_cast<float>(std::round(limited * 2) / 2);
    return next;
}

DeviceEQ EqualizerEditorState::withHeadroom(bool on) const {
    DeviceEQ next = eq;
    next.automaticHeadroom = on;
    return next;
}

DeviceEQ EqualizerEditorState::converted() const {
    DeviceEQ next = eq;
    next.convertToTenBand();
    return next;
}

std::optional<DeviceEQ> EqualizerEditorState::reverted() const {
    if (!eq.legacyBands) return std::nullopt;
    // Starts from a new record instead of eq, so the preamp, the headroom choice and legacyBands
    // don't carry over; only the on/off state does.
    DeviceEQ next;
    next.enabled = eq.enabled;
    next.bands = *eq.legacyBands;
    return next;
}

namespace EqualizerSampleRate {

// The first bookmark with the id decides. If it doesn't resolve to a live device, the search ends
// there with none.
std::optional<AudioObjectID> device(const AppModel& model, const std::string& deviceID) {
    for (const DeviceBookmark& bookmark : model.outputBookmarks()) {
        if (bookmark.id != deviceID) continue;
        const auto live = BluetoothAudio::resolve(bookmark, false, model.devices.get());
        if (!live) return std::nullopt;
        return live->id;
    }
    return std::nullopt;
}

double usable(std::optional<double> rate) {
    // A rate of 0, below 0 or not finite would make the filter maths meaningless.
    return rate && std::isfinite(*rate) && *rate > 0 ? *rate : fallback;
}

double read(const AppModel& model, const std::string& deviceID) {
    const auto live = device(model, deviceID);
    if (!live) return fallback;
    return usable(HAL::readFixed<Float64>(*live, fourcc("nsrt")));
}

} // namespace EqualizerSampleRate

} // namespace ui
