// The one error type of hardware operations.
#pragma once

#include <exception>
#include <string>
#include <utility>

struct AudioFailure : std::exception {
    // User-facing Chinese text; also the error's description.
    std::string message;
    // Whether the audio engine may rebuild the failed work on its own.
    bool allowsAutomaticRetry = false;

    explicit AudioFailure(std::string text, bool retry = false)
        : message(std::move(text)), allowsAutomaticRetry(retry) {}

    const std::string& localizedDescription() const { return message; }
    const char* what() const noexcept override { return message.c_str(); }

    bool operator==(const AudioFailure& other) const {
        return message == other.message && allowsAutomaticRetry == other.allowsAutomaticRetry;
    }
};
