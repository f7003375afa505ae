// Turns Core Audio property notifications into prompt model refreshes: while enabled it listens to the
// device list, the default output, the process list, the default output's jack and data source, and each
// watched process's running input and output, and answers any burst of notifications with one `change`
// call on the main queue, 25 ms after the first notification of the burst. Main thread only.
#pragma once

#include "platform/core_audio.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioActivityMonitor {
  public:
    // Registers nothing until the first observe. `change` runs on the main queue.
    explicit AudioActivityMonitor(std::function<void()> change);
    // Discards the monitor: every listener is removed and a pending call does nothing.
    ~AudioActivityMonitor();
    AudioActivityMonitor(const AudioActivityMonitor&) = delete;
    AudioActivityMonitor& operator=(const AudioActivityMonitor&) = delete;

    // Watches these process objects and this default output device (0: none) while `enabled`; nothing
    // while not. Registers anew only when the sorted process list, the output or `enabled` changed.
    void observe(const std::vector<AudioObjectID>& processes, AudioObjectID output, bool enabled);

    // What the current registrations were made for: "[71, 300]:52" (sorted processes, then the output),
    // "off" while disabled, empty before the first observe.
    const std::string& signature() const;
    // Listeners registered now.
    std::size_t registrationCount() const;

  private:
    struct State;
    void add(AudioObjectID object, AudioObjectPropertySelector selector, AudioObjectPropertyScope scope);
    void remove();

    std::shared_ptr<State> state_;
};
