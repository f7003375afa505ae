/*
 * Keeps one process-wide set of accessibility display flags, first read from the environment and
 * then changed through setters. The single-flag setters and reset build a complete set of flags
 * and pass it to set, the one place that compares, stores and emits changed. A listener therefore
 * hears of real changes only, and already finds the new values in options().
 */
#include "platform/qt/accessibility_options.h"

#include <cstdlib>

namespace platform::qt {
namespace {

AccessibilityDisplayOptions fromEnvironment() {
    const char* value = std::getenv("BREVALY_ACCESSIBILITY");
    return AccessibilityDisplayOptions::parse(value ? value : "");
}

} // namespace

AccessibilityDisplayOptions AccessibilityDisplayOptions::parse(std::string_view list) {
    AccessibilityDisplayOptions options;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // When no comma is left, find gives npos and substr takes the whole rest.
        std::string_view word = list.substr(0, comma);
        while (!word.empty() && word.front() == ' ')
            word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ')
            word.remove_suffix(1);
        if (word == "reduce-transparency")
            options.reduceTransparency = true;
        else if (word == "increase-contrast")
            options.increaseContrast = true;
        else if (word == "reduce-motion")
            options.reduceMotion = true;
        else if (word == "differentiate-without-color")
            options.differentiateWithoutColor = true;
        // For "reduce-motion, increase-contrast" the first round leaves " increase-contrast",
        // whose leading space is trimmed above; the second finds no comma and empties the list,
        // which ends the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return options;
}

AccessibilityOptions& AccessibilityOptions::shared() {
    static AccessibilityOptions* options = new AccessibilityOptions; // lives as long as the process
    return *options;
}

AccessibilityOptions::AccessibilityOptions() : options_(fromEnvironment()) {}

void AccessibilityOptions::set(const AccessibilityDisplayOptions& options) {
    if (options == options_) return;
    options_ = options;
    emit changed();
}

void AccessibilityOptions::setReduceTransparency(bool on) {
    // Starts from a copy of the current flags so that the other three keep their values.
    AccessibilityDisplayOptions next = options_;
    next.reduceTransparency = on;
    set(next);
}

void AccessibilityOptions::setIncreaseContrast(bool on) {
    AccessibilityDisplayOptions next = options_;
    next.increaseContrast = on;
    set(next);
}

void AccessibilityOptions::setReduceMotion(bool on) {
    AccessibilityDisplayOptions next = options_;
    next.reduceMotion = on;
    set(next);
}

void AccessibilityOptions::setDifferentiateWithoutColor(bool on) {
    AccessibilityDisplayOptions next = options_;
    next.differentiateWithoutColor = on;
    set(next);
}

// Reads the variable again, so a value changed since the start takes effect.
void AccessibilityOptions::reset() {
    set(fromEnvironment());
}

} // namespace platform::qt
