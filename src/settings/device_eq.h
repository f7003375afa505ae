// One output device's equaliser and the named presets, with the maths the editor and the engine share.
// All functions are pure and may run on any thread (not on the render thread: some allocate).
#pragma once

#include "engine/peaking_filter.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DeviceEQ {
    static constexpr std::array<double, 5> fiveBandCentres = ov::kFiveBandCentresHz;
    static constexpr std::array<double, 10> tenBandCentres = ov::kTenBandCentresHz;
    static constexpr float bandLimitDB = 12;
    static constexpr float preampMinDB = -24;
    static constexpr float preampMaxDB = 12;
    static constexpr double q = ov::kPeakingQ;
    static constexpr float noChangeDB = 0.01f;

    bool enabled = false;
    std::vector<float> bands = std::vector<float>(5, 0.0f); // dB
    std::optional<bool> tenBand;                            // true: ten-band layout, else five-band
    std::optional<float> preamp;                            // dB, ten-band only
    std::optional<bool> automaticHeadroom;                  // absent counts as on
    std::optional<std::vector<float>> legacyBands;          // five-band gains kept by a conversion

    bool isTenBand() const { return tenBand.value_or(false); }
    // The centre frequencies (Hz) of the active layout.
    std::vector<double> centres() const;

    // Band gains of the active layout: 5 or 10 values, each limited to -12...12 dB; missing or non-finite
    // stored values count as 0, extra ones are ignored.
    std::vector<float> normalizedBands() const;

    // The stored preamp (dB) limited to -24...12; 0 when absent or not finite.
    float normalizedPreamp() const;

    // Summed response of the band filters (dB) at `frequency` Hz for `sampleRate` Hz. The frequency is
    // limited to 0.499 x sampleRate; a sample rate that is not a positive finite number gives 0.
    double responseDB(double frequency, double sampleRate) const;
    // responseDB at each of `frequencies` (equal to it within rounding), with each band's coefficients
    // computed once for the whole list: what a graph of the curve reads.
    std::vector<double> responseDB(std::span<const double> frequencies, double sampleRate) const;

    // Automatic headroom (dB, never negative) of a ten-band setting with automatic headroom on: the loudest
    // point of the curve plus the preamp, over 20 Hz...min(0.49 x rate, 20 kHz). 0 otherwise, and 0 for a
    // sample rate that is not a positive finite number.
    float compensationDB(double sampleRate) const;

    // Whether the setting changes the sound at all.
    bool effective() const;

    // Turns a five-band setting into the ten-band layout, keeping the five gains in legacyBands. Does
    // nothing to a ten-band setting.
    void convertToTenBand();

    bool operator==(const DeviceEQ&) const = default;
};

struct EqualizerPreset {
    std::string id; // a fresh user preset gets a new random UUID
    std::string name;
    DeviceEQ eq;

    // The six built-in presets, in menu order (never stored). Created once; any thread.
    static const std::vector<EqualizerPreset>& builtIn();

    bool operator==(const EqualizerPreset&) const = default;
};
