/*
 * Checks how an output device's kind is guessed from its name, its symbol and an optional
 * Bluetooth minor class. All suites feed one parameterized test, and each suite covers one source
 * of evidence. Together the cases fix the order in which the evidence counts: virtual devices, the
 * display symbol, speaker words, the Bluetooth class, headphone words, and finally unknown. Cases
 * that carry two conflicting hints pin that order, so moving a step in the function breaks them
 * even when each word list stays the same.
 */
#include "settings/audio_output_kind.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// One device as the function sees it, with the expected guess. An empty symbol stands for no hint.
struct InferCase {
    std::string name;
    std::string symbol;
    // No value means that no class is known, which differs from class 0. Both leave the decision
    // to the name.
    std::optional<int> minor;
    AudioOutputKind expected;
};

// Quotes make an empty name visible, and "none" keeps an absent class apart from 0 in the output
// of a failing case.
void PrintTo(const InferCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" symbol \"" << c.symbol << "\" minor "
        << (c.minor ? std::to_string(*c.minor) : std::string("none"));
}

// Holds no state. It ties the suites below to the one test body, and each suite needs its own
// prefix because they share this fixture.
class OutputKindInfer : public testing::TestWithParam<InferCase> {};

TEST_P(OutputKindInfer, Guesses) {
    const auto& c = GetParam();
    // Name and symbol are both strings, so swapping them would still compile.
    EXPECT_EQ(inferAudioOutputKind(c.name, c.symbol, c.minor), c.expected);
}

using K = AudioOutputKind;

// The symbol and the virtual words come first: a virtual speaker is still virtual.
INSTANTIATE_TEST_SUITE_P(VirtualAndDisplay, OutputKindInfer,
                         testing::Values(InferCase{"My BlackHole 2ch", "", std::nullopt, K::virtual_},
                                         InferCase{"Anything", "waveform", 6, K::virtual_},
                                         InferCase{"WeMeet Audio Device", "", std::nullopt, K::virtual_},
                                         InferCase{"Virtual Speaker", "", 5, K::virtual_},
                                         InferCase{"多输出设备", "", std::nullopt, K::virtual_},
                                         InferCase{"聚合设备 1", "", std::nullopt, K::virtual_},
                                         InferCase{"VIRTUAL CABLE", "", std::nullopt, K::virtual_},
                                         InferCase{"LG UltraFine", "display", std::nullopt, K::display},
                                         InferCase{"Studio Display Speakers", "display", 5, K::display},
                                         InferCase{"BlackHole", "display", std::nullopt, K::virtual_}));

// Words are found anywhere in the name and without regard to case: "Desk SPEAKER" matches, and so
// does a Chinese word that follows Latin letters without a space. "Desk Speaker" with class 6
// gives speaker, although class 6 alone gives headphones.
INSTANTIATE_TEST_SUITE_P(SpeakerWords, OutputKindInfer,
                         testing::Values(InferCase{"客厅音箱", "", std::nullopt, K::speaker},
                                         InferCase{"音响", "", std::nullopt, K::speaker},
                                         InferCase{"MacBook Pro扬声器", "", std::nullopt, K::speaker},
                                         InferCase{"Desk SPEAKER", "", std::nullopt, K::speaker},
                                         InferCase{"HomePod mini", "", std::nullopt, K::speaker},
                                         InferCase{"Bar Soundbar", "", std::nullopt, K::speaker},
                                         InferCase{"Beats Pill+", "", std::nullopt, K::speaker},
                                         // Speaker words win over the Bluetooth class.
                                         InferCase{"Desk Speaker", "", 6, K::speaker},
                                         // "speaker" inside a headphone name still wins: it is listed first.
                                         InferCase{"Headset Speaker", "", std::nullopt, K::speaker}));

// "Device" contains no listed word, so the class alone decides: 1 and 6 give headphones, 5, 8 and
// 10 give speaker, and 0 and 2 give nothing. The two "Headset" cases then show the order: class 5
// overrides the word, while class 2 leaves it to decide.
INSTANTIATE_TEST_SUITE_P(
    BluetoothClass, OutputKindInfer,
    testing::Values(InferCase{"Device", "", 1, K::headphones}, InferCase{"Device", "", 6, K::headphones},
                    InferCase{"Device", "", 5, K::speaker}, InferCase{"Device", "", 8, K::speaker},
                    InferCase{"Device", "", 10, K::speaker}, InferCase{"Device", "", 2, K::unknown},
                    InferCase{"Device", "", 0, K::unknown},
                    // The class wins over headphone words.
                    InferCase{"Headset", "", 5, K::speaker},
                    // An unlisted class falls through to the words.
                    InferCase{"Headset", "", 2, K::headphones}));

// No case has a symbol or a class, so the name has to be enough. Several names contain no general
// word such as headset or earbuds, only a product line or model number, which the word list must
// therefore know itself. One name has a curly apostrophe, a multi-byte character that must not
// disturb the search.
INSTANTIATE_TEST_SUITE_P(HeadphoneWords, OutputKindInfer,
                         testing::Values(InferCase{"我的耳机", "", std::nullopt, K::headphones},
                                         InferCase{"External Headphones", "", std::nullopt, K::headphones},
                                         InferCase{"USB Headset", "", std::nullopt, K::headphones},
                                         InferCase{"Galaxy Earbuds", "", std::nullopt, K::headphones},
                                         InferCase{"Earphones", "", std::nullopt, K::headphones},
                                         InferCase{"Mia’s AirPods Pro", "", std::nullopt, K::headphones},
                                         InferCase{"HUAWEI FreeClip", "", std::nullopt, K::headphones},
                                         InferCase{"HUAWEI FreeBuds 5i", "", std::nullopt, K::headphones},
                                         InferCase{"OPPO Enco X2", "", std::nullopt, K::headphones},
                                         InferCase{"Bose QuietComfort Ultra", "", std::nullopt,
                                                   K::headphones},
                                         InferCase{"Bose QC45", "", std::nullopt, K::headphones},
                                         InferCase{"Bose QC35 II", "", std::nullopt, K::headphones},
                                         InferCase{"WH-1000XM5", "", std::nullopt, K::headphones},
                                         InferCase{"WF-1000XM4", "", std::nullopt, K::headphones}));

// With no evidence at all the answer is unknown, not a default kind. The symbol "speaker.wave.2"
// shows that speaker words are looked for in the name only. "Display" with a capital fails because
// the symbol, unlike the name, is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(Unknown, OutputKindInfer,
                         testing::Values(InferCase{"", "", std::nullopt, K::unknown},
                                         InferCase{"Scarlett 2i2", "", std::nullopt, K::unknown},
                                         InferCase{"Scarlett 2i2", "speaker.wave.2", std::nullopt,
                                                   K::unknown},
                                         // The symbol is compared exactly.
                                         InferCase{"Monitor", "Display", std::nullopt, K::unknown}));

} // namespace
