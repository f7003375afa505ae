/*
 * Keeps a set of Core Audio listeners matched to the watched processes and output, and folds their
 * notifications into delayed calls of one callback. observe reduces its arguments to a signature
 * and, when that differs from the stored one, removes the old listeners before adding new ones.
 * The listener blocks and the delayed call reach the state through weak pointers, so either may
 * outlive the monitor.
 */
#include "audio/audio_activity_monitor.h"

#include "platform/dispatch.h"

#include <algorithm>
#include <set>

namespace {
constexpr double kCoalescingSeconds = 0.025;
}

struct AudioActivityMonitor::State {
    // Holds what removal needs: the same object, address, queue and block that were registered.
    struct Entry {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        AudioObjectPropertyListenerBlock block;
        platform::DispatchQueue* queue; // unregistered with the queue it was registered for
    };
    std::vector<Entry> entries;
    std::string signature;
    bool scheduled = false;
    bool stopped = false;
    std::function<void()> change;
};

AudioActivityMonitor::AudioActivityMonitor(std::function<void()> change) : state_(std::make_shared<State>()) {
    state_->change = std::move(change);
}

AudioActivityMonitor::~AudioActivityMonitor() {
    // Set before the listeners go, so that a block or delayed call still holding the state does
    // nothing more.
    state_->stopped = true;
    remove();
}

const std::string& AudioActivityMonitor::signature() const {
    return state_->signature;
}

std::size_t AudioActivityMonitor::registrationCount() const {
    return state_->entries.size();
}

void AudioActivityMonitor::observe(const std::vector<AudioObjectID>& processes, AudioObjectID output,
                                   bool enabled) {
    std::string signature = "off";
    std::vector<AudioObjectID> sorted = processes;
    if (enabled) {
        // Sorting makes the order of the caller's list irrelevant: {300, 71} and {71, 300} give
        // the same signature.
        std::sort(sorted.begin(), sorted.end());
        signature = "[";
        for (std::size_t i = 0; i < sorted.size(); ++i)
            signature += (i ? ", " : "") + std::to_string(sorted[i]);
        signature += "]:" + std::to_string(output);
    }
    if (signature == state_->signature) return;
    remove();
    state_->signature = signature;
    if (!enabled) return;
    for (AudioObjectPropertySelector selector : {fourcc("dev#"), fourcc("dOut"), fourcc("prs#")})
        add(kAudioObjectSystemObject, selector, kAudioObjectPropertyScopeGlobal);
    if (output != kAudioObjectUnknown) {
        add(output, fourcc("jack"), kAudioObjectPropertyScopeOutput);
        add(output, fourcc("ssrc"), kAudioObjectPropertyScopeOutput);
    }
    // The set drops repeated processes, which would otherwise be registered twice.
    for (AudioObjectID process : std::set<AudioObjectID>(sorted.begin(), sorted.end())) {
        add(process, fourcc("piri"), kAudioObjectPropertyScopeGlobal);
        add(process, fourcc("piro"), kAudioObjectPropertyScopeGlobal);
    }
}

void AudioActivityMonitor::add(AudioObjectID object, AudioObjectPropertySelector selector,
                               AudioObjectPropertyScope scope) {
    AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
    if (!AudioObjectHasProperty(object, &address)) return;
    // The state owns the block through its entries, so a strong capture would form a cycle and
    // neither would be freed.
    std::weak_ptr<State> weak = state_;
    auto block = makeListenerBlock([weak](UInt32, const AudioObjectPropertyAddress*) {
        auto state = weak.lock();
        if (!state || state->scheduled || state->stopped) return;
        state->scheduled = true;
        platform::dispatcher().main().asyncAfter(kCoalescingSeconds, [weak] {
            // This strong pointer keeps `change` alive while it runs, even if it destroys the
            // monitor.
            auto s = weak.lock();
            if (!s || s->stopped) return;
            // Cleared before the call, so a notification arriving during `change` schedules
            // another one and is not lost.
            s->scheduled = false;
            s->change();
        });
    });
    platform::DispatchQueue* queue = &platform::dispatcher().main();
    // Only successful registrations are recorded, so removal and the count cover just those.
    if (AudioObjectAddPropertyListenerBlock(object, &address, queue, block) == kAudioHardwareNoError)
        state_->entries.push_back({object, address, block, queue});
}

void AudioActivityMonitor::remove() {
    for (const State::Entry& e : state_->entries)
        AudioObjectRemovePropertyListenerBlock(e.object, &e.address, e.queue, e.block);
    state_->entries.clear();
}
