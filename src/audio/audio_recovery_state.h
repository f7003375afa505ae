// The audio engine's memory of one application's processing between updates: the build signature, the
// last failure and its automatic retry schedule, and the observed progress of the render callback counter.
// Plain value; the engine touches it only on its queue. Times are system-uptime seconds; nothing here runs
// a timer, every rule is evaluated when an observation is made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct AudioRecoveryState {
    // Delays (s) of the first, second and third automatic retry; no more are scheduled.
    static constexpr std::array<double, 3> retryDelays{2, 5, 10};
    // An audible render whose count does not grow for this long (s) has stalled.
    static constexpr double stallWindow = 15;
    // This long (s) of growth at every observation earns fresh retries.
    static constexpr double stabilityWindow = 15;

    std::optional<std::string> signature;
    std::optional<std::string> failureMessage; // set while the application is failed
    std::optional<double> retryAt;             // uptime from which an automatic retry may start
    int scheduledRetries = 0;                  // automatic retries scheduled since the last reset
    std::optional<std::uint64_t> lastCallbacks;
    std::optional<double> lastProgressAt;
    std::optional<double> lastObservationAt;
    std::optional<double> stableSince;

    // A fresh state for a build signature.
    static AudioRecoveryState fresh(std::string signature);

    // Records a failure at uptime `now` and, when retryable and fewer than three retries were scheduled,
    // schedules the next after 2, 5 or 10 s. Clears the observed progress.
    void recordFailure(std::string message, bool retryable, double now);

    // Records one observation of the render callback count at uptime `now`; true when an audible render
    // has not progressed for the stall window. A silent application never stalls.
    bool callbacksStalled(std::uint64_t callbacks, bool audible, double now);

    // Keeps the signature and clears everything else (the failure, the retry schedule and the progress).
    void reset();

    bool operator==(const AudioRecoveryState&) const = default;
};
