/*
 * Builds, tunes and tears down one application's audio path: process tap, private aggregate
 * device, render state and I/O procedure. The constructor runs the whole build, and each step
 * depends on the objects made before it. Any exception leads through stop(), which destroys what
 * exists so far, so the member handles double as a record of what was created. Parameter updates
 * reach the running render only through the OV calls on state_, matched to routes by key. The
 * equaliser is uploaded only when it changed.
 */
#include "audio/tap_session.h"

#include "audio/audio_failure.h"
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "engine/render_engine.h"
#include "platform/aggregate_device.h"
#include "platform/core_audio.h"
#include "platform/core_foundation.h"
#include "platform/dispatch.h"
#include "platform/files.h"
#include "platform/io_proc.h"
#include "platform/process_tap.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr AudioObjectPropertyScope kOutput = kAudioObjectPropertyScopeOutput;
constexpr AudioObjectPropertyScope kInput = kAudioObjectPropertyScopeInput;
constexpr int kStreamPolls = 25;
constexpr double kStreamPollSeconds = 0.02;
constexpr double kFallbackSampleRate = 48000;
const char* const kNamePrefix = "Brevaly · ";

// A whole 40-byte stream description, or none when the read fails or comes short.
std::optional<AudioStreamBasicDescription> readFormat(AudioObjectID object,
                                                      AudioObjectPropertySelector selector) {
    return HAL::readFixed<AudioStreamBasicDescription>(object, selector);
}

// Linear PCM, 32 bits per channel, float and little-endian.
bool isFloat32(const AudioStreamBasicDescription& f) {
    return f.mFormatID == kAudioFormatLinearPCM && f.mBitsPerChannel == 32 &&
           (f.mFormatFlags & (kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian)) ==
               kAudioFormatFlagIsFloat;
}

// The aggregate's nominal rate. A read that succeeds with 0, a negative or a non-finite rate counts as a
// failed read: the ramps and the ten-band headroom need a real rate.
double nominalRate(AudioObjectID device) {
    std::optional<Float64> rate = HAL::readFixed<Float64>(device, fourcc("nsrt"));
    return rate && std::isfinite(*rate) && *rate > 0 ? *rate : kFallbackSampleRate;
}

platform::CFRef text(const std::string& s) {
    return platform::makeCFString(s);
}

// Serves both lists of the aggregate: one entry for each route device, and one for the tap.
platform::CFRef member(const std::string& uid, bool drift) {
    return platform::makeCFDictionary(
        {{text(kAudioSubDeviceUIDKey), text(uid)},
         {text(kAudioSubDeviceDriftCompensationKey), platform::makeCFBoolean(drift)}});
}

// Thrown during build(), this unwinds to the constructor's handler, so callers need no cleanup of
// their own.
[[noreturn]] void fail(const char* message, bool retryable) {
    throw AudioFailure(message, retryable);
}

} // namespace

TapSession::TapSession(const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
                       std::string signature, PlaybackChannel channel)
    : signature_(std::move(signature)) {
    // The destructor does not run for an object whose constructor throws, so the partial build has
    // to be released here before the exception goes on.
    try {
        build(app, routes, gain, channel);
    } catch (...) {
        stop();
        throw;
    }
}

TapSession::~TapSession() {
    stop();
}

void TapSession::build(const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
                       PlaybackChannel channel) {
    // Routes: 1 to 4, each to a mono or stereo device, no device twice.
    std::set<std::string> uids;
    // Four routes of at most two channels give at most 8 outputs, matching kOVMaxRoutes and
    // kOVMaxOutputChannels in the render state. Checked before any system object exists.
    bool valid = !routes.empty() && routes.size() <= 4;
    for (const OutputRouteSpec& r : routes)
        valid = valid && (r.device.outputs == 1 || r.device.outputs == 2) && uids.insert(r.device.uid).second;
    if (!valid) fail("请选择 1–4 个不同的单声道或双声道输出设备。", false);
    int outputTotal = 0;
    for (const OutputRouteSpec& r : routes)
        outputTotal += r.device.outputs;

    CATapDescription description(app.processes);
    description.name = kNamePrefix + app.name;
    description.isPrivate = true;
    description.muteBehavior = CATapMutedWhenTapped;
    // Created into a local and stored only after the check passes, so stop() never sees a handle
    // from a failed call. The aggregate and the I/O procedure follow the same pattern.
    AudioObjectID tap = 0;
    HAL::check(AudioHardwareCreateProcessTap(&description, &tap), "创建应用音频通道", true);
    tap_ = tap;

    std::optional<AudioStreamBasicDescription> tapFormat = readFormat(tap_, kAudioTapPropertyFormat);
    // The render reads samples as 4-byte floats and counts a fault when the tap has more than two
    // channels, so other formats are refused here.
    if (!tapFormat || !isFloat32(*tapFormat) ||
        (tapFormat->mChannelsPerFrame != 1 && tapFormat->mChannelsPerFrame != 2))
        fail("此应用的音频格式暂不支持，未启用音频处理。", false);
    // Non-interleaved audio has one buffer per channel, interleaved audio a single one: stereo
    // gives 2 or 1 buffers, mono gives 1 either way.
    const UInt32 tapBufferCount =
        (tapFormat->mFormatFlags & kAudioFormatFlagIsNonInterleaved) ? tapFormat->mChannelsPerFrame : 1;

    const std::string tapUID = HAL::string(tap_, kAudioTapPropertyUID);
    if (tapUID.empty()) fail("无法读取音频通道标识。", false);

    std::vector<platform::CFRef> subDevices;
    // The first route's device is the aggregate's master clock and needs no drift compensation;
    // the others, and the tap below, are corrected towards it.
    for (std::size_t i = 0; i < routes.size(); ++i)
        subDevices.push_back(member(routes[i].device.uid, i > 0));
    // The random suffix keeps the UIDs of simultaneous sessions apart. Sub-devices are listed in
    // route order, which the channel offsets computed later rely on.
    platform::CFRef aggregateDescription = platform::makeCFDictionary({
        {text(kAudioAggregateDeviceNameKey), text(kNamePrefix + app.name)},
        {text(kAudioAggregateDeviceUIDKey), text(kAggregateUIDPrefix + platform::randomUUID())},
        {text(kAudioAggregateDeviceIsPrivateKey), platform::makeCFBoolean(true)},
        {text(kAudioAggregateDeviceIsStackedKey), platform::makeCFNumber(std::int64_t(0))},
        {text(kAudioAggregateDeviceMasterSubDeviceKey), text(routes.front().device.uid)},
        {text(kAudioAggregateDeviceSubDeviceListKey), platform::makeCFArray(subDevices)},
        {text(kAudioAggregateDeviceTapListKey), platform::makeCFArray({member(tapUID, true)})},
        {text(kAudioAggregateDeviceTapAutoStartKey), platform::makeCFBoolean(false)},
    });
    AudioObjectID aggregate = 0;
    HAL::check(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(aggregateDescription.get()),
                                                  &aggregate),
               "连接输出设备", true);
    aggregate_ = aggregate;

    // The new device publishes its streams a little later; wait for all the routes' output channels.
    std::vector<AudioObjectID> outputStreams;
    // If the channel total still differs after the last poll, the loop simply ends: an empty
    // stream list fails just below as retryable, a wrong total fails at the layout check as not
    // retryable.
    for (int attempt = 0; attempt < kStreamPolls; ++attempt) {
        outputStreams = HAL::objects(aggregate_, fourcc("stm#"), kOutput);
        if (!outputStreams.empty() && HAL::channels(aggregate_, kOutput) == outputTotal) break;
        platform::dispatcher().sleepFor(kStreamPollSeconds);
    }
    if (outputStreams.empty()) fail("输出设备尚未准备就绪。", true);
    for (AudioObjectID stream : outputStreams) {
        auto format = readFormat(stream, fourcc("sfmt"));
        if (!format || !isFloat32(*format)) fail("当前输出格式不是受支持的 32 位浮点音频。", false);
    }

    const std::vector<AudioObjectID> inputStreams = HAL::objects(aggregate_, fourcc("stm#"), kInput);
    if (inputStreams.size() < tapBufferCount) fail("聚合音频输入未就绪。", true);
    // The tap's streams are taken to be the last ones, as in the render. With 3 input streams and
    // 2 tap buffers, streams 1 and 2 are checked and stream 0, a hardware input, is ignored.
    for (std::size_t k = inputStreams.size() - tapBufferCount; k < inputStreams.size(); ++k) {
        auto format = readFormat(inputStreams[k], fourcc("sfmt"));
        if (!format || !isFloat32(*format)) fail("输入音频格式不受支持。", false);
    }

    const double rate = nominalRate(aggregate_);

    std::vector<std::string> routeUIDs;
    for (const OutputRouteSpec& r : routes)
        routeUIDs.push_back(r.device.uid);
    // Route channels are found purely by position, so a different device order or channel total
    // would send audio to the wrong device.
    if (HAL::strings(aggregate_, fourcc("grup")) != routeUIDs ||
        HAL::channels(aggregate_, kOutput) != outputTotal)
        fail("输出声道排列与设备配置不一致，未启用音频处理。", false);

    // Set before the parameters are pushed, because ten-band headroom is computed at this rate.
    renderSampleRate_ = rate;
    state_ = OVCreateState(tapBufferCount, gain, renderSampleRate_);
    if (!state_) fail("音频缓冲初始化失败。", false);
    OVSetPlaybackChannel(state_, static_cast<std::uint32_t>(channel));

    // Routes tile the flattened output channels without gaps: devices with 2, 1 and 2 outputs
    // start at channels 0, 2 and 3. The render faults on any other layout.
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const auto count = static_cast<std::uint32_t>(routes[i].device.outputs);
        if (!OVConfigureRoute(state_, std::uint32_t(i), first, count)) fail("多输出声道配置失败。", false);
        first += count;
    }

    // Must be filled first: setRoutingParameters() walks routeKeys_ and would upload nothing if it
    // were empty. Both come before the device starts, so the first callback already has its
    // targets.
    for (const OutputRouteSpec& r : routes)
        routeKeys_.push_back(r.key);
    setRoutingParameters(routes);

    AudioDeviceIOProcID proc = nullptr;
    HAL::check(OVRegisterIOProc(aggregate_, state_, &proc), "创建音频处理回调", true);
    ioProc_ = proc;
    // Needed only when hardware inputs precede the tap. With 3 streams and 1 tap buffer the usage
    // flags become 0, 0, 1.
    if (tapBufferCount < inputStreams.size() && ioProc_)
        HAL::check(
            OVEnableTapInputsOnly(aggregate_, ioProc_, std::uint32_t(inputStreams.size()), tapBufferCount),
            "关闭不需要的硬件输入", true);
    HAL::check(AudioDeviceStart(aggregate_, ioProc_), "启动音频处理", true);
}

float HeadroomCache::compensationDB(const DeviceEQ& eq, double sampleRate) {
    // Linear search with exact equality on both the rate and the equaliser; a miss is computed and
    // kept for the cache's lifetime.
    for (const Entry& entry : entries_)
        if (entry.sampleRate == sampleRate && entry.eq == eq) return entry.value;
    const float value = eq.compensationDB(sampleRate);
    entries_.push_back({eq, sampleRate, value});
    return value;
}

void TapSession::setRoutingParameters(const std::vector<OutputRouteSpec>& routes) {
    HeadroomCache headroom;
    setRoutingParameters(routes, headroom);
}

void TapSession::setRoutingParameters(const std::vector<OutputRouteSpec>& routes, HeadroomCache& headroom) {
    if (!state_) return;
    for (std::size_t i = 0; i < routeKeys_.size(); ++i) {
        auto route = std::find_if(routes.begin(), routes.end(),
                                  [&](const OutputRouteSpec& r) { return r.key == routeKeys_[i]; });
        // A session route absent from the update keeps its last parameters; routes unknown to the
        // session are ignored.
        if (route == routes.end()) continue;
        const auto index = std::uint32_t(i);
        OVSetRouteGain(state_, index, route->gain);
        OVSetRouteBoost(state_, index, route->boost);
        // Gain and boost are sent on every call, but an unchanged equaliser skips the upload and
        // the headroom computation.
        if (auto applied = appliedEQ_.find(route->key);
            applied != appliedEQ_.end() && applied->second == route->eq)
            continue;
        const std::vector<float> bands = route->eq.normalizedBands();
        const std::uint32_t enabled = route->eq.enabled ? 1 : 0;
        // Ten-band headroom is folded into the preamp: a preamp of 2 dB with a compensation of 5
        // dB uploads -3 dB. In five-band mode the render derives it from the loudest band, so none
        // is sent.
        if (route->eq.isTenBand()) {
            OVSetRouteEQ10(state_, index, enabled, bands.data(),
                           route->eq.normalizedPreamp() -
                               headroom.compensationDB(route->eq, renderSampleRate_));
        } else {
            OVSetRouteEQ(state_, index, enabled, bands.data());
        }
        appliedEQ_[route->key] = route->eq;
    }
}

void TapSession::stop() {
    // Failures do not stop the teardown: each object is destroyed as far as the system lets us.
    bool renderEnded = true; // no I/O thread can still be inside OVRender with our state
    if (ioProc_ && aggregate_) {
        // Both calls are made whatever the first returns; success of either one is enough to
        // consider the render ended.
        const bool stopped = AudioDeviceStop(aggregate_, ioProc_) == kAudioHardwareNoError;
        const bool destroyed = AudioDeviceDestroyIOProcID(aggregate_, ioProc_) == kAudioHardwareNoError;
        renderEnded = stopped || destroyed;
    }
    ioProc_ = nullptr;
    if (aggregate_) {
        // Destroying the device also ends its I/O, so this can still allow the state to be freed
        // after both calls above failed. It precedes the tap's destruction because the aggregate
        // refers to the tap.
        if (AudioHardwareDestroyAggregateDevice(aggregate_) == kAudioHardwareNoError) renderEnded = true;
        aggregate_ = 0;
    }
    if (tap_) {
        AudioHardwareDestroyProcessTap(tap_);
        tap_ = 0;
    }
    if (state_) {
        // Only once the procedure that read it has been stopped or destroyed. When the system refused every
        // way of stopping it, the device may still call the render: the block is abandoned, not freed.
        if (renderEnded) OVDestroyState(state_);
        state_ = nullptr;
    }
}
