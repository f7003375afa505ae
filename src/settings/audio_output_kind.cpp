/*
 * Guesses the output kind by a chain of tests in which the first match returns, so the order of
 * the tests is their precedence. The symbol is compared exactly, while the name is lower-cased
 * once and searched for words.
 */
#include "settings/audio_output_kind.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

// Full Unicode lower-casing, locale-independent, so that names such as "ÉCOUTEURS" or a Turkish capital
// fold the way the system's own string lower-casing does.
std::string lowerCased(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// Finds a word anywhere in the text, also inside a longer word. The comparison is by bytes, so the
// words listed must already be in lower case.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

} // namespace

AudioOutputKind inferAudioOutputKind(std::string_view name, std::string_view symbol,
                                     std::optional<int> bluetoothMinor) {
    const std::string lower = lowerCased(name);
    if (symbol == "waveform") return AudioOutputKind::virtual_;
    // Runs before the speaker and headphone words: "Virtual Speaker" is virtual, not a speaker.
    if (containsAny(lower, {"blackhole", "wemeet audio", "virtual", "多输出", "聚合设备"}))
        return AudioOutputKind::virtual_;
    if (symbol == "display") return AudioOutputKind::display;
    // Placed before the class test, so "Desk Speaker" with minor class 1 is still a speaker.
    if (containsAny(lower, {"音箱", "音响", "扬声器", "speaker", "homepod", "soundbar", "beats pill"}))
        return AudioOutputKind::speaker;
    if (bluetoothMinor) {
        switch (*bluetoothMinor) {
        case 1: // wearable headset
        case 6: // headphones
            return AudioOutputKind::headphones;
        case 5:  // loudspeaker
        case 8:  // car audio
        case 10: // hi-fi audio
            return AudioOutputKind::speaker;
        // Any other class decides nothing, and the name is tried next: class 2 with "My Headset"
        // gives headphones.
        default:
            break;
        }
    }
    if (containsAny(lower, {"耳机", "headphone", "headset", "earbud", "earphone", "airpods", "freeclip",
                            "freebuds", "enco", "quietcomfort", "qc45", "qc35", "wh-1000xm", "wf-1000xm"}))
        return AudioOutputKind::headphones;
    return AudioOutputKind::unknown;
}
