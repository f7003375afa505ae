// What the equaliser editor of one output device shows and writes, read afresh from the model: the stored
// setting (or the editor's own ten-band fallback), the bands of its mode with their labels and texts, the
// preamp and headroom, which rows the layout shows, and for each control the whole DeviceEQ it writes.
// Plain C++ without Qt; main thread (it reads the model).
#pragma once

#include "platform/core_audio_types.h"
#include "settings/device_eq.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

// "%+.1f dB" ("+3.5 dB", "+0.0 dB", "-12.0 dB"); a value that rounds to zero is "+0.0 dB".
std::string signedDBText(double value);

struct EqualizerEditorState {
    std::string deviceID;
    bool detailed = false;
    // The stored setting, or fallback() when the device has none.
    DeviceEQ eq;

    // A device that was never edited: a switched-off ten-band equaliser at 0 dB. (DeviceEQ() stays the
    // five-band record of the file and the engine.)
    static DeviceEQ fallback();
    // The device's stored setting, or the fallback.
    static DeviceEQ storedEQ(const AppModel& model, const std::string& deviceID);
    static EqualizerEditorState make(const AppModel& model, const std::string& deviceID, bool detailed);

    bool tenBand() const { return eq.isTenBand(); }
    std::vector<double> centres() const { return eq.centres(); }
    std::vector<float> gains() const { return eq.normalizedBands(); }
    float preamp() const { return eq.normalizedPreamp(); }
    bool headroom() const { return eq.automaticHeadroom.value_or(true); }

    // Rows of the layout.
    bool showsResponse() const { return detailed; }
    bool showsConversionNotice() const { return detailed && !tenBand(); }
    bool showsPreamp() const { return detailed && tenBand(); }
    bool showsRevert() const { return detailed && eq.legacyBands.has_value(); }
    bool showsAxisCaption() const { return !detailed; }
    bool showsPresetControls() const { return detailed; }

    // Texts.
    static std::string bandLabel(double frequency);           // 31, 250, 1k, 16k
    static std::string sliderLabel(double frequency);         // "1000 Hz 增益"
    static std::string fieldAccessibleName(double frequency); // "1000 Hz 增益，单位 dB"
    // A gain with exactly one fraction digit and the locale's decimal separator ("3.3", "-2,5").
    static std::string fieldText(double gain, std::string_view decimalSeparator);
    // A field entry in the locale's form (sign, digits, at most one separator); none when it is no number.
    static std::optional<double> parseField(std::string_view text, std::string_view decimalSeparator);
    std::string preampText() const { return signedDBText(preamp()); }
    // "补偿 −0.0 dB" of the compensation at that rate.
    std::string compensationText(double sampleRate) const {
        return headroomText(eq.compensationDB(sampleRate));
    }
    // "补偿 −0.0 dB" of a compensation already computed.
    static std::string headroomText(float compensationDB);

    // What each control writes (the whole setting; fields not named keep their stored values).
    DeviceEQ withEnabled(bool enabled) const;
    // A slider's value (already snapped by the slider); snapped and limited again all the same.
    DeviceEQ withSliderBand(std::size_t band, double value) const;
    // A typed gain: none when not finite (nothing is written); else limited to ±12, not snapped.
    std::optional<DeviceEQ> withFieldBand(std::size_t band, double value) const;
    DeviceEQ withBandReset(std::size_t band) const;
    // The preamp slider's value, snapped to 0.5 dB (and limited to -24...+12; not finite: 0).
    DeviceEQ withPreamp(double value) const;
    DeviceEQ withHeadroom(bool on) const;
    // "转换": the ten-band conversion of a five-band setting (a ten-band one unchanged).
    DeviceEQ converted() const;
    // "还原转换前的五段配置": the legacy bands back; none when there are none.
    std::optional<DeviceEQ> reverted() const;

  private:
    DeviceEQ withBand(std::size_t band, float gain) const;
};

// The output device's nominal sample rate for the graph and the compensation text: the bookmark with that
// id among the output bookmarks, resolved to a live output device, its 'nsrt' (global, main element). Any
// failure, and a rate that is not a positive finite number, gives 48000.
namespace EqualizerSampleRate {
inline constexpr double fallback = 48000;
// The live device whose rate is read; none when the bookmark is unknown or not connected.
std::optional<AudioObjectID> device(const AppModel& model, const std::string& deviceID);
double read(const AppModel& model, const std::string& deviceID);
// What a read value gives: itself when positive and finite, else 48000.
double usable(std::optional<double> rate);
} // namespace EqualizerSampleRate

} // namespace ui
