// Equaliser maths: the bands in effect, the response curve, automatic headroom, whether a setting is heard,
// the five-to-ten-band conversion and the built-in presets.
#include "engine/peaking_filter.h"
#include "settings/device_eq.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace {

DeviceEQ tenBand(std::vector<float> bands, std::optional<float> preamp = 0.0f) {
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = std::move(bands);
    eq.tenBand = true;
    eq.preamp = preamp;
    eq.automaticHeadroom = true;
    return eq;
}

DeviceEQ fiveBand(std::vector<float> bands) {
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = std::move(bands);
    return eq;
}

TEST(EqualizerBands, NormalizedBandsFollowTheLayout) {
    DeviceEQ eq = fiveBand({20, std::nanf("")});
    EXPECT_EQ(eq.normalizedBands(), (std::vector<float>{12, 0, 0, 0, 0}));
    eq.tenBand = true;
    EXPECT_EQ(eq.normalizedBands(), (std::vector<float>{12, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    eq = fiveBand({-30, std::numeric_limits<float>::infinity(), 3, 4, 5, 6, 7});
    EXPECT_EQ(eq.normalizedBands(), (std::vector<float>{-12, 0, 3, 4, 5}));
    eq.bands.clear();
    EXPECT_EQ(eq.normalizedBands(), std::vector<float>(5, 0.0f));
}

// The response at a band's own centre, with only that band raised, is the band's gain: the peaking filter
// has exactly gain g at w0 (when the centre is far from the others' influence, the sum is close to g).
TEST(EqualizerResponse, PeakingFilterHasItsGainAtTheCentre) {
    for (double gain : {-12.0, -3.0, 6.0, 12.0}) {
        auto c = ov::peakingCoefficients(48000, 1000, DeviceEQ::q, gain);
        // Exact in theory; 1e-9 dB covers rounding.
        EXPECT_NEAR(ov::peakingResponseDB(c, 1000, 48000), gain, 1e-9);
    }
}

TEST(EqualizerResponse, FlatBandsGiveZeroEverywhere) {
    DeviceEQ eq = tenBand(std::vector<float>(10, 0.0f));
    for (double f : {0.0, 20.0, 1000.0, 23000.0, 96000.0})
        EXPECT_NEAR(eq.responseDB(f, 48000), 0, 1e-12) << f;
}

TEST(EqualizerResponse, FrequencyAndCentreAreLimitedBySampleRate) {
    DeviceEQ eq = tenBand({0, 0, 0, 0, 0, 0, 0, 0, 0, 12});
    // Above 0.499 x rate the curve is read at 0.499 x rate.
    EXPECT_DOUBLE_EQ(eq.responseDB(30000, 32000), eq.responseDB(0.499 * 32000, 32000));
    // 16 kHz at 32 kHz sits at 0.45 x rate = 14.4 kHz: the full gain is found there.
    // The other bands are 0 dB, so the sum is the band's own gain (12.0000, computed separately).
    EXPECT_NEAR(eq.responseDB(14400, 32000), 12, 1e-6);
}

TEST(EqualizerResponse, InvalidSampleRatesGiveZeroNotNaN) {
    DeviceEQ eq = tenBand({12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, 6.0f);
    for (double rate :
         {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(eq.responseDB(1000, rate), 0.0) << rate;
        const double frequencies[] = {20, 1000, 20000};
        EXPECT_EQ(eq.responseDB(frequencies, rate), std::vector<double>(3, 0.0)) << rate;
        EXPECT_EQ(eq.compensationDB(rate), 0.0f) << rate;
    }
}

// Expected values: the sums stated for these settings (12.0, 5.76, 0) at 48 kHz, within 0.01 dB.
TEST(EqualizerHeadroom, CompensationAt48kHz) {
    EXPECT_NEAR(tenBand({0, 0, 0, 0, 0, 12, 0, 0, 0, 0}).compensationDB(48000), 12.0, 0.01);
    EXPECT_NEAR(tenBand(std::vector<float>(10, 3.0f)).compensationDB(48000), 5.76, 0.01);
    EXPECT_EQ(tenBand(std::vector<float>(10, -3.0f)).compensationDB(48000), 0.0f);
    EXPECT_EQ(tenBand(std::vector<float>(10, 0.0f)).compensationDB(48000), 0.0f);
    EXPECT_FLOAT_EQ(tenBand(std::vector<float>(10, 0.0f), 4.5f).compensationDB(48000), 4.5f);
    EXPECT_FLOAT_EQ(tenBand(std::vector<float>(10, 0.0f), 40.0f).compensationDB(48000),
                    12.0f); // preamp limit
    EXPECT_EQ(tenBand(std::vector<float>(10, 0.0f), std::nanf("")).compensationDB(48000), 0.0f);
}

TEST(EqualizerHeadroom, OnlyTenBandWithAutomaticHeadroom) {
    DeviceEQ eq = tenBand({0, 0, 0, 0, 0, 12, 0, 0, 0, 0});
    eq.automaticHeadroom = false;
    EXPECT_EQ(eq.compensationDB(48000), 0.0f);
    eq.automaticHeadroom.reset(); // absent counts as on
    EXPECT_GT(eq.compensationDB(48000), 11.9f);
    EXPECT_EQ(fiveBand({12, 12, 12, 12, 12}).compensationDB(48000), 0.0f);
}

// Values computed independently: the maximum over the 257-point grid of the summed curve (a separate Python
// script of the same formulas), rounded to 0.0001 dB.
TEST(EqualizerHeadroom, BuiltInPresetsAt48kHz) {
    struct Case {
        const char* id;
        double expected;
    };
    for (auto c : {Case{"flat", 0.0}, Case{"music", 3.0808}, Case{"movie", 4.7788}, Case{"voice", 4.3518},
                   Case{"bass", 7.9891}, Case{"soft", 1.4212}}) {
        const EqualizerPreset* preset = nullptr;
        for (const auto& p : EqualizerPreset::builtIn())
            if (p.id == c.id) preset = &p;
        ASSERT_NE(preset, nullptr) << c.id;
        EXPECT_NEAR(preset->eq.compensationDB(48000), c.expected, 0.001) << c.id;
    }
}

// Below 48 kHz the scan ends at 0.49 x rate instead of 20 kHz. Values computed independently (the same
// Python script), rounded to 0.0001 dB. "cut" (every band -6 dB, preamp +12) is loudest at the scan's top,
// where the curve rises back towards 0 dB, so it shows where the scan ends.
TEST(EqualizerHeadroom, AtTheCommonSampleRates) {
    struct Case {
        double rate;
        const char* name;
        std::vector<float> gains;
        float preamp;
        double expected;
    };
    const std::vector<float> music{2, 2, 1, 0, -1, 0, 1, 2, 1, 0}, voice{-3, -2, -1, -1, 0, 2, 3, 2, 0, -1},
        bass{4, 5, 4, 2, 0, 0, 0, 0, 0, 0}, treble{0, 0, 0, 0, 0, 0, 0, 0, 0, 12}, cut(10, -6.0f);
    const std::vector<Case> cases{
        {48000, "cut", cut, 12, 9.9032},       {48000, "treble", treble, 0, 11.9835},
        {44100, "music", music, 0, 3.0808},    {44100, "voice", voice, 0, 4.3475},
        {44100, "treble", treble, 0, 11.9745}, {44100, "cut", cut, 12, 11.0555},
        {32000, "music", music, 0, 3.0804},    {32000, "voice", voice, 0, 4.3176},
        {32000, "bass", bass, 0, 7.9904},      {32000, "treble", treble, 0, 11.7717},
        {32000, "cut", cut, 12, 11.6695},      {22050, "music", music, 0, 3.0805},
        {22050, "voice", voice, 0, 4.2360},    {22050, "bass", bass, 0, 7.9890},
        {22050, "treble", treble, 0, 11.4027}, {22050, "cut", cut, 12, 11.6375},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tenBand(c.gains, c.preamp).compensationDB(c.rate), c.expected, 0.0001)
            << c.name << " at " << c.rate;
}

// The headroom is the loudest of 257 points of the curve; the obvious form reads responseDB at each one.
double scannedHeadroom(const DeviceEQ& eq, double rate) {
    const double top = std::min(0.49 * rate, 20000.0);
    double loudest = eq.responseDB(20, rate);
    for (int i = 1; i <= 256; ++i)
        loudest = std::max(loudest, eq.responseDB(i == 256 ? top : 20 * std::pow(top / 20, i / 256.0), rate));
    return std::max(loudest + double(eq.normalizedPreamp()), 0.0);
}

TEST(EqualizerHeadroom, EqualsTheScanOfTheCurveForRandomSettings) {
    std::mt19937 random(12);
    std::uniform_real_distribution<float> gain(-14, 14), preamp(-26, 14);
    std::uniform_int_distribution<int> zeroes(0, 3);
    const std::vector<double> rates{8000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000, 37123.5};
    for (int n = 0; n < 400; ++n) {
        std::vector<float> bands(10);
        for (float& b : bands)
            b = zeroes(random) == 0 ? 0.0f : gain(random); // some bands left at 0 dB
        const DeviceEQ eq = tenBand(bands, n % 5 == 0 ? std::optional<float>() : preamp(random));
        for (double rate : rates)
            ASSERT_NEAR(eq.compensationDB(rate), scannedHeadroom(eq, rate), 1e-6)
                << "setting " << n << " at " << rate;
    }
}

TEST(EqualizerPresets, BuiltInNamesAndValues) {
    struct Case {
        const char* id;
        const char* name;
        std::vector<float> gains;
    };
    const std::vector<Case> expected{{"flat", "平直", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                     {"music", "音乐", {2, 2, 1, 0, -1, 0, 1, 2, 1, 0}},
                                     {"movie", "电影", {3, 3, 2, 0, -1, 1, 2, 1, 0, 0}},
                                     {"voice", "人声清晰", {-3, -2, -1, -1, 0, 2, 3, 2, 0, -1}},
                                     {"bass", "低音增强", {4, 5, 4, 2, 0, 0, 0, 0, 0, 0}},
                                     {"soft", "柔和", {1, 1, 0, 0, 0, -1, -1, -2, -3, -4}}};
    const auto& presets = EqualizerPreset::builtIn();
    ASSERT_EQ(presets.size(), expected.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].id, expected[i].id);
        EXPECT_EQ(presets[i].name, expected[i].name);
        EXPECT_EQ(presets[i].eq, tenBand(expected[i].gains)) << presets[i].id;
        EXPECT_FALSE(presets[i].eq.legacyBands);
    }
    EXPECT_EQ(&EqualizerPreset::builtIn(), &presets); // created once
}

TEST(EqualizerEffective, WhenTheSettingIsHeard) {
    DeviceEQ loud = fiveBand({12, 12, 0, 0, 0});
    loud.enabled = false;
    EXPECT_FALSE(loud.effective());
    EXPECT_TRUE(fiveBand({0, 0, 0.02f, 0, 0}).effective());
    EXPECT_FALSE(fiveBand({0, 0, 0.005f, 0, 0, 9}).effective()); // the sixth value is not a band here
    EXPECT_TRUE(tenBand(std::vector<float>(10, 0.0f), -6.0f).effective());
    EXPECT_FALSE(tenBand(std::vector<float>(10, 0.0f), std::nullopt).effective());
    EXPECT_FALSE(tenBand(std::vector<float>(10, 0.0f), std::nanf("")).effective());
    DeviceEQ fivePreamp = fiveBand({0, 0, 0, 0, 0});
    fivePreamp.preamp = -6.0f; // the preamp belongs to the ten-band layout only
    EXPECT_FALSE(fivePreamp.effective());
}

// Expected interpolations: L0 + (L1 - L0) x ln(c / C0) / ln(C1 / C0), e.g. 6 x (1 - ln(125/80) / ln(250/80))
// = 3.6500 at 125 Hz and 6 x ln(8000/4000) / ln(12000/4000) = 3.7856 at 8 kHz; 1e-4 covers single precision.
TEST(EqualizerConversion, FiveBandsBecomeTenByLogInterpolation) {
    DeviceEQ eq = fiveBand({6, 0, 0, 0, 0});
    eq.convertToTenBand();
    std::vector<float> expected{6, 6, 3.64995f, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(eq.bands.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(eq.bands[i], expected[i], 1e-4) << i;
    EXPECT_EQ(eq.legacyBands, (std::vector<float>{6, 0, 0, 0, 0}));
    EXPECT_EQ(eq.tenBand, true);
    EXPECT_EQ(eq.preamp, 0.0f);
    EXPECT_EQ(eq.automaticHeadroom, true);
    EXPECT_TRUE(eq.enabled);

    DeviceEQ top = fiveBand({0, 0, 0, 0, 6});
    top.enabled = false;
    top.convertToTenBand();
    EXPECT_NEAR(top.bands[8], 3.7856, 1e-4);
    EXPECT_EQ(top.bands[9], 6.0f);
    EXPECT_FALSE(top.enabled);
    DeviceEQ again = top;
    again.convertToTenBand();
    EXPECT_EQ(again, top);
}

TEST(EqualizerConversion, BandsAtSharedCentresAreTakenExactly) {
    DeviceEQ eq = fiveBand({1, 2, 3, 4, 5});
    eq.convertToTenBand();
    EXPECT_EQ(eq.bands[0], 1.0f); // 31 Hz
    EXPECT_EQ(eq.bands[1], 1.0f); // 62 Hz
    EXPECT_EQ(eq.bands[3], 2.0f); // 250 Hz
    EXPECT_EQ(eq.bands[5], 3.0f); // 1 kHz
    EXPECT_EQ(eq.bands[7], 4.0f); // 4 kHz
    EXPECT_EQ(eq.bands[9], 5.0f); // 16 kHz
    // Legacy values are the normalised ones.
    DeviceEQ wild = fiveBand({40, std::nanf("")});
    wild.convertToTenBand();
    EXPECT_EQ(wild.legacyBands, (std::vector<float>{12, 0, 0, 0, 0}));
}

} // namespace
