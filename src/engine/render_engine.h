// The render engine's C-callable interface: plain functions over one OVState. The engine queue creates the
// state, sets its parameters and destroys it; the aggregate device's I/O thread renders through OVIOProc.
// Setters never allocate, lock or call the system, so they are safe while the I/O procedure runs.
#pragma once

#include "platform/core_audio_types.h"

#include <cstdint>

struct OVState;

extern "C" {

// Allocates a state for a tap delivering its sound in the last `tapBufferCount` input buffers, at master
// gain `gain` (0...1, non-finite -> 1) and `sampleRate` Hz (at least 8000; NaN or infinite -> 8000).
// Returns null when the allocation fails. Engine queue.
OVState* OVCreateState(std::uint32_t tapBufferCount, float gain, double sampleRate) noexcept;

// Frees the state (null is harmless). Only after the I/O procedure reading it has been stopped and
// destroyed. Engine queue.
void OVDestroyState(OVState* state) noexcept;

// Ear mode: 0 stereo, 1 left only, 2 right only; larger values are ignored. Engine queue.
void OVSetPlaybackChannel(OVState* state, std::uint32_t channel) noexcept;

// Master gain as a linear factor, 0...1 (non-finite -> 1); ramped over 5 ms. Engine queue.
void OVSetGain(OVState* state, float gain) noexcept;

// Ducking factor, 0...1 (non-finite -> 1); ramped down over 0.3 s and up over 0.8 s. Engine queue.
void OVSetDucking(OVState* state, float ducking) noexcept;

// Places route 0...3 on `channelCount` (1 or 2) flattened output channels from `firstChannel`, within the
// first 8. Returns 1, or 0 (and changes nothing) when the route cannot be placed. Engine queue, before the
// I/O procedure starts.
std::int32_t OVConfigureRoute(OVState* state, std::uint32_t route, std::uint32_t firstChannel,
                              std::uint32_t channelCount) noexcept;

// Route gain as a linear factor, 0...1 (non-finite -> 1); ramped over 5 ms. Engine queue.
void OVSetRouteGain(OVState* state, std::uint32_t route, float gain) noexcept;

// Route boost factor, 1...2 (non-finite -> 1); ramped over 50 ms, limited softly above 1. Engine queue.
void OVSetRouteBoost(OVState* state, std::uint32_t route, float boost) noexcept;

// Five-band equaliser: `enabled` nonzero = on, `gains` 5 band gains in dB (-12...12, non-finite -> 0;
// null pointer: ignored). The render applies its own headroom. Engine queue.
void OVSetRouteEQ(OVState* state, std::uint32_t route, std::uint32_t enabled, const float* gains) noexcept;

// Ten-band equaliser: `gains` 10 band gains in dB (-12...12, non-finite -> 0; null pointer: ignored) and a
// preamp in dB (-120...12, non-finite -> 0 dB) with the caller's headroom already folded in. Engine queue.
void OVSetRouteEQ10(OVState* state, std::uint32_t route, std::uint32_t enabled, const float* gains,
                    float preampDb) noexcept;

// Render callbacks received so far (0 for a null state). Any thread.
std::uint64_t OVCallbackCount(const OVState* state) noexcept;

// Render callbacks refused for a buffer-layout fault (0 for a null state). Any thread.
std::uint64_t OVFaultCount(const OVState* state) noexcept;

// One render cycle: the tap's sound from `input` into the routes' channels of `output`. A layout fault is
// counted and leaves silence. Real-time: no allocation, lock or system call. I/O thread.
void OVRender(OVState* state, const AudioBufferList* input, AudioBufferList* output) noexcept;

// The aggregate device's I/O procedure: renders with the client data as the state; always returns 0.
OSStatus OVIOProc(AudioObjectID device, const AudioTimeStamp* now, const AudioBufferList* inputData,
                  const AudioTimeStamp* inputTime, AudioBufferList* outputData,
                  const AudioTimeStamp* outputTime, void* clientData) noexcept;

// Registers OVIOProc on the device with `state` as its client data (AudioDeviceCreateIOProcID) and returns
// that call's status unchanged. Engine queue.
OSStatus OVRegisterIOProc(AudioObjectID device, OVState* state, AudioDeviceIOProcID* outProc) noexcept;

// Leaves only the last `tapStreamCount` of the device's `streamCount` input streams on for the procedure
// (property 'suse', input scope) and returns the status of that write; 'nope' when streamCount is 0 or
// smaller than tapStreamCount, 'what' when the record cannot be allocated. Engine queue.
OSStatus OVEnableTapInputsOnly(AudioObjectID device, AudioDeviceIOProcID proc, std::uint32_t streamCount,
                               std::uint32_t tapStreamCount) noexcept;

// Writes the executable path of process `pid` into `buffer` (at most `bufferSize` bytes) and returns what
// the platform's process-path call returns: the bytes written, below 1 for no path. The text ends at the
// first zero byte or after the returned count, whichever comes first. Main thread (discovery).
std::int32_t OVProcessPath(std::int32_t pid, void* buffer, std::uint32_t bufferSize) noexcept;

} // extern "C"
