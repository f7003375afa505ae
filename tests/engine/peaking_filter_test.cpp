// The shared peaking-filter maths that the render engine runs and the equaliser display draws.
#include "engine/peaking_filter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(PeakingFilter, ZeroGainIsTheIdentity) {
    for (double centre : ov::kTenBandCentresHz) {
        const auto c = ov::peakingCoefficients(48000, centre, ov::kPeakingQ, 0);
        EXPECT_EQ(c.b0, 1.0);
        EXPECT_EQ(c.b1, c.a1);
        EXPECT_EQ(c.b2, c.a2);
    }
}

TEST(PeakingFilter, ResponseAtTheCentreIsTheGain) {
    // A peaking filter's magnitude at its centre is exactly A^2 = 10^(gain / 20); rounding only.
    for (double gain : {-12.0, -3.5, 0.0, 0.5, 6.0, 12.0}) {
        for (double centre : {31.0, 1000.0, 12000.0}) {
            const auto c = ov::peakingCoefficients(48000, centre, ov::kPeakingQ, gain);
            EXPECT_NEAR(ov::peakingResponseDB(c, centre, 48000), gain, 1e-9) << gain << " at " << centre;
        }
    }
}

TEST(PeakingFilter, OppositeGainsCancel) {
    // With A -> 1/A numerator and denominator swap, so the responses are exact negatives.
    for (double f : {20.0, 200.0, 2000.0, 20000.0}) {
        const auto up = ov::peakingCoefficients(44100, 500, ov::kPeakingQ, 7);
        const auto down = ov::peakingCoefficients(44100, 500, ov::kPeakingQ, -7);
        EXPECT_NEAR(ov::peakingResponseDB(up, f, 44100) + ov::peakingResponseDB(down, f, 44100), 0, 1e-9)
            << f;
    }
}

TEST(PeakingFilter, CentreIsHeldBelowNyquist) {
    // 16 kHz at 32 kHz is moved down to 0.45 x 32000 = 14400 Hz, where the full gain appears.
    const auto moved = ov::peakingCoefficients(32000, 16000, ov::kPeakingQ, 9);
    const auto placed = ov::peakingCoefficients(32000, 14400, ov::kPeakingQ, 9);
    EXPECT_EQ(moved.b0, placed.b0);
    EXPECT_EQ(moved.a2, placed.a2);
    EXPECT_NEAR(ov::peakingResponseDB(moved, 14400, 32000), 9, 1e-9);
}

TEST(PeakingFilter, FrequenciesAboveTheLimitAreEvaluatedAtIt) {
    const auto c = ov::peakingCoefficients(48000, 16000, ov::kPeakingQ, 6);
    EXPECT_EQ(ov::peakingResponseDB(c, 30000, 48000), ov::peakingResponseDB(c, 0.499 * 48000, 48000));
}

TEST(PeakingFilter, QualityOfPointNineIsAnOctaveAndAHalfWide) {
    // Half the gain in dB sits near centre x 2^(+-0.78) for Q 0.9 (bandwidth of about 1.56 octaves between
    // the half-gain points of the RBJ peaking filter); checked loosely, 0.6 dB.
    const auto c = ov::peakingCoefficients(48000, 1000, ov::kPeakingQ, 12);
    EXPECT_NEAR(ov::peakingResponseDB(c, 1000 * std::pow(2.0, 0.78), 48000), 6, 0.6);
    EXPECT_NEAR(ov::peakingResponseDB(c, 1000 / std::pow(2.0, 0.78), 48000), 6, 0.6);
}

} // namespace
