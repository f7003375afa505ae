/*
 * Turns failures and render-counter observations into retry times and stall verdicts.
 * scheduledRetries links the two: each scheduled retry raises it, and steady growth or a reset
 * returns it to 0.
 */
#include "audio/audio_recovery_state.h"

#include <cstddef>
#include <utility>

AudioRecoveryState AudioRecoveryState::fresh(std::string signature) {
    AudioRecoveryState state;
    state.signature = std::move(signature);
    return state;
}

void AudioRecoveryState::recordFailure(std::string message, bool retryable, double now) {
    failureMessage = std::move(message);
    retryAt.reset();
    lastCallbacks.reset();
    lastProgressAt.reset();
    lastObservationAt.reset();
    stableSince.reset();
    // The count picks the delay before it is raised: with 1 already scheduled, a failure at 100
    // sets retryAt to 105. At 3 retryAt stays empty.
    if (retryable && scheduledRetries >= 0 && scheduledRetries < static_cast<int>(retryDelays.size())) {
        retryAt = now + retryDelays[static_cast<std::size_t>(scheduledRetries)];
        ++scheduledRetries;
    }
}

bool AudioRecoveryState::callbacksStalled(std::uint64_t callbacks, bool audible, double now) {
    bool stalled = false;
    if (!audible) {
        lastProgressAt.reset();
    } else if (!lastCallbacks || !lastProgressAt) {
        // The first audible observation only starts the clock, so it cannot report a stall.
        lastProgressAt = now;
    } else if (callbacks > *lastCallbacks) {
        // A gap in observation says nothing about steadiness: the stable window starts again.
        if (lastObservationAt && now - *lastObservationAt >= stabilityWindow) stableSince.reset();
        lastProgressAt = now;
        if (!stableSince) stableSince = now;
        if (now - *stableSince >= stabilityWindow) scheduledRetries = 0;
        lastCallbacks = callbacks;
        lastObservationAt = now;
        return false;
    } else {
        // An equal or lower count leaves lastProgressAt alone: progress at 100 means stalled from
        // 115.
        stalled = now - *lastProgressAt >= stallWindow;
    }
    // Growth returned above, so a single silent or unmoved observation restarts the stable window.
    stableSince.reset();
    lastCallbacks = callbacks;
    lastObservationAt = now;
    return stalled;
}

void AudioRecoveryState::reset() {
    failureMessage.reset();
    retryAt.reset();
    scheduledRetries = 0;
    lastCallbacks.reset();
    lastProgressAt.reset();
    lastObservationAt.reset();
    stableSince.reset();
}
