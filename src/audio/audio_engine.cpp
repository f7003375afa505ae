#include "audio/audio_engine.h"

#include "audio/audio_failure.h"
#include "audio/fixed_property_read.h"
#include "audio/tap_session.h"
#include "engine/render_engine.h"
#include "platform/core_audio.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

const char* const kUntouched = "原始音量";
const char* const kNotTaken = "未接管 · 设置未生效";
const char* const kPending = "正在建立处理 · 设置尚未生效";
const char* const kNoOutput = "没有可用的输出设备。";
const char* const kLayoutFault = "音频缓冲布局不匹配，已停止本次音频处理。";
const char* const kStalled = "音频处理通道暂未恢复，已停止本次音频处理。";
// Gains at or above this count as full volume (single precision rounding of a stored 1).
constexpr float kFullVolume = 0.9999f;

// The device's nominal sample rate; 0 when the read fails.
double nominalRate(AudioObjectID device) {
    return HAL::readFixed<Float64>(device, fourcc("nsrt")).value_or(0);
}

// A rate as a decimal number that always shows a fraction: 48000.0, 44100.5.
void appendRate(std::string& out, double rate) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), rate);
    std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    out += written;
    if (written.find_first_of(".eEn") == std::string_view::npos) out += ".0";
}

// Route keys are free text (bookmark ids hold ':'): escape the separators so different routes never give
// the same signature.
void appendKey(std::string& out, const std::string& key) {
    for (char c : key) {
        if (c == '\\' || c == ':' || c == '|') out += '\\';
        out += c;
    }
}

// The build signature: the process objects ("[181, 204]"), then ":", then per route its key, device id,
// output channels and nominal rate read now, joined by ":", routes joined by "|". Equal inputs give equal
// signatures; any change of processes, route keys, devices, channel counts or rates changes it.
std::string signatureOf(const AudioApp& app, const std::vector<OutputRouteSpec>& routes) {
    std::string out = "[";
    for (std::size_t i = 0; i < app.processes.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(app.processes[i]);
    }
    out += "]:";
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if (i) out += '|';
        const OutputRouteSpec& route = routes[i];
        appendKey(out, route.key);
        out += ':' + std::to_string(route.device.id) + ':' + std::to_string(route.device.outputs) + ':';
        appendRate(out, nominalRate(route.device.id));
    }
    return out;
}

AppAudioStatus untouched(const AudioRoutePlan& plan) {
    return {false, plan.message.value_or(kUntouched), std::nullopt, false, std::nullopt};
}

AppAudioStatus failed(std::string error) {
    return {false, kNotTaken, std::move(error), false, std::nullopt};
}

bool channelIsSingleEar(const std::optional<PlaybackChannel>& ear) {
    return ear == PlaybackChannel::left || ear == PlaybackChannel::right;
}

// The status label of a running session, and whether the plan's warning goes with it.
std::pair<std::string, bool> label(const std::string& id, const AppLevel& level, const AudioRoutePlan& plan,
                                   const std::vector<OutputRouteSpec>& routes,
                                   const std::optional<std::string>& solo,
                                   const std::map<std::string, float>& ducking, bool protectionActive) {
    if (protectionActive) return {"断连保护 · 已静音", true};
    if (ducking.count(id)) return {"通话期间降低音量", true};
    if (plan.message) return {*plan.message, true};
    if (solo && *solo != id) return {"独听期间静音", false};
    if (level.muted) return {"已静音", false};
    if (channelIsSingleEar(level.singleEar)) {
        std::string text = level.singleEar == PlaybackChannel::left ? "仅左耳" : "仅右耳";
        for (const OutputRouteSpec& route : routes)
            if (route.device.outputs == 1) {
                text += " · 单声道设备静音";
                break;
            }
        return {text, false};
    }
    if (routes.size() == 1) {
        const OutputRouteSpec& route = routes.front();
        if (level.outputDeviceID) return {"→ " + route.device.name, false};
        bool eq = route.eq.effective();
        if (route.boost > 1) return {eq ? "音量增强 · EQ" : "音量增强 +6 dB", false};
        return {eq ? "独立音量 · EQ" : "独立音量", false};
    }
    return {std::to_string(routes.size()) + " 个输出设备", false};
}

} // namespace

AudioEngine::SessionFactory AudioEngine::tapSessionFactory() {
    return [](const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
              const std::string& signature, PlaybackChannel channel) {
        auto tap = std::make_shared<TapSession>(app, routes, gain, signature, channel);
        auto session = std::make_unique<Session>();
        session->signature = tap->signature();
        session->state = tap->state();
        // The TapSession lives as long as these functions; releasing it stops it.
        session->setRoutingParameters = [tap](const std::vector<OutputRouteSpec>& r) {
            tap->setRoutingParameters(r);
        };
        session->stop = [tap] { tap->stop(); };
        return session;
    };
}

AudioEngine::AudioEngine() : AudioEngine(tapSessionFactory()) {}

AudioEngine::AudioEngine(SessionFactory factory)
    : factory_(factory ? std::move(factory) : throw std::invalid_argument("AudioEngine: no session factory")),
      queue_(platform::dispatcher().makeSerialQueue(queueLabel, platform::QueueQuality::userInitiated)),
      alive_(std::make_shared<AudioEngine*>(this)), weak_(alive_) {}

AudioEngine::~AudioEngine() {
    alive_.reset();
    auto stopSessions = [this] {
        for (auto& [id, session] : sessions_)
            session->stop();
        sessions_.clear();
    };
    // Tasks already queued capture `this`; the serial queue runs them before this one.
    try {
        queue_->sync(stopSessions);
    } catch (const std::exception&) {
        // The dispatcher was shut down, so the queue's thread is gone: nothing else touches the sessions.
        stopSessions();
    }
}

void AudioEngine::update(Request request) {
    queue_->async([this, request = std::move(request)]() mutable { run(std::move(request)); });
}

void AudioEngine::retry() {
    queue_->async([this] {
        for (auto& [id, state] : recoveryStates_)
            state.reset();
    });
}

void AudioEngine::stopAll(bool wait) {
    if (wait)
        queue_->sync([this] { stopAllNow(); });
    else
        queue_->async([this] { stopAllNow(); });
}

void AudioEngine::stopAllNow() {
    for (auto& [id, session] : sessions_)
        session->stop();
    sessions_.clear();
    recoveryStates_.clear();
    publish({});
}

void AudioEngine::dropSession(const std::string& id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    it->second->stop();
    sessions_.erase(it);
}

void AudioEngine::publish(AppAudioStatusTable statuses) {
    platform::dispatcher().main().async([engine = weak_, statuses = std::move(statuses)] {
        auto self = engine.lock();
        if (!self || !(*self)->onStatus) return;
        (*self)->onStatus(statuses);
    });
}

void AudioEngine::run(Request pass) {
    const double now = platform::dispatcher().uptime();

    std::set<std::string> appIDs;
    for (const AudioApp& app : pass.apps)
        appIDs.insert(app.id);

    // Ducking release hold: a just-unducked application keeps its session while the render ramps back up.
    for (const std::string& id : duckedIDs_)
        if (!pass.ducking.count(id)) duckReleaseUntil_[id] = now + duckReleaseHold;
    duckedIDs_.clear();
    for (const auto& [id, factor] : pass.ducking)
        duckedIDs_.insert(id);
    std::erase_if(duckReleaseUntil_, [&](const auto& entry) {
        return !appIDs.count(entry.first) || !(entry.second > now) || pass.ducking.count(entry.first);
    });

    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (pass.enabled && appIDs.count(it->first)) {
            ++it;
            continue;
        }
        it->second->stop();
        it = sessions_.erase(it);
    }
    std::erase_if(recoveryStates_,
                  [&](const auto& entry) { return !pass.enabled || !appIDs.count(entry.first); });

    AppAudioStatusTable statuses;
    if (!pass.enabled || pass.apps.empty()) {
        publish(std::move(statuses));
        return;
    }

    std::set<std::string> available;
    for (const auto& [key, device] : pass.routeDevices)
        available.insert(key);
    const MultiOutputSettings& multi = pass.advanced.multiOutput;
    const DeviceEQ flatEQ;

    for (const AudioApp& app : pass.apps) {
        const std::string& id = app.id;
        AppLevel level;
        bool savedLevel = false;
        if (!app.isSystemService) {
            if (auto it = pass.levels.find(id); it != pass.levels.end()) {
                level = it->second;
                savedLevel = true;
            }
        }
        AudioRoutePlan plan = AudioRoutePolicy::plan(id, level, pass.solo, pass.defaultKey, available, multi);

        std::vector<OutputRouteSpec> routes;
        for (const std::string& key : plan.deviceKeys) {
            auto device = pass.routeDevices.find(key);
            if (device == pass.routeDevices.end()) continue;
            OutputRouteSpec route;
            route.key = key;
            route.device = device->second;
            route.gain = 1;
            if (multi.enabled && !level.outputDeviceID) {
                auto routeLevel = multi.levels.find(key);
                if (routeLevel != multi.levels.end()) route.gain = routeLevel->second;
            }
            auto eq = pass.advanced.equalizers.find(key);
            route.eq = eq != pass.advanced.equalizers.end() ? eq->second : flatEQ;
            route.boost = 1;
            if (pass.advanced.boostedOutputs) {
                auto boosted = pass.advanced.boostedOutputs->find(key);
                if (boosted != pass.advanced.boostedOutputs->end() && boosted->second) route.boost = 2;
            }
            routes.push_back(std::move(route));
        }

        bool needsTap = channelIsSingleEar(level.singleEar) || plan.gain < kFullVolume ||
                        level.outputDeviceID.has_value() || multi.enabled || pass.solo.has_value() ||
                        pass.ducking.count(id) || duckReleaseUntil_.count(id) || pass.protectionActive;
        for (const OutputRouteSpec& route : routes)
            needsTap = needsTap || route.eq.effective() || route.boost > 1;

        if (!needsTap) {
            dropSession(id);
            recoveryStates_.erase(id);
            statuses[id] = untouched(plan);
            continue;
        }
        if (routes.empty()) {
            dropSession(id);
            recoveryStates_.erase(id);
            statuses[id] = failed(kNoOutput);
            continue;
        }

        const std::string signature = signatureOf(app, routes);
        if (auto it = sessions_.find(id); it != sessions_.end() && it->second->signature != signature)
            dropSession(id);

        AudioRecoveryState recovery;
        if (auto it = recoveryStates_.find(id);
            it != recoveryStates_.end() && it->second.signature == signature)
            recovery = it->second;
        else
            recovery = AudioRecoveryState::fresh(signature);
        if (recovery.failureMessage) {
            bool retryDue = app.audible && recovery.retryAt && *recovery.retryAt <= now;
            if (!retryDue) {
                statuses[id] = failed(*recovery.failureMessage);
                recoveryStates_[id] = std::move(recovery);
                continue;
            }
        }

        auto existing = sessions_.find(id);
        if (!app.audible && !savedLevel && existing == sessions_.end()) {
            recoveryStates_[id] = std::move(recovery);
            statuses[id] = untouched(plan);
            continue;
        }

        const PlaybackChannel channel = level.singleEar.value_or(PlaybackChannel::stereo);
        const float gain = pass.protectionActive ? 0.0f : plan.gain;
        std::optional<std::pair<std::string, bool>> failure;
        if (existing == sessions_.end()) {
            try {
                existing = sessions_.emplace(id, factory_(app, routes, gain, signature, channel)).first;
                recovery.failureMessage.reset();
                recovery.retryAt.reset();
                recovery.lastCallbacks = 0;
                recovery.lastProgressAt = now;
                recovery.lastObservationAt = now;
                recovery.stableSince.reset();
            } catch (const AudioFailure& error) {
                failure.emplace(error.localizedDescription(), error.allowsAutomaticRetry);
            } catch (const std::exception& error) {
                failure.emplace(error.what(), false);
            }
        }

        if (!failure) {
            Session& session = *existing->second;
            OVSetPlaybackChannel(session.state, static_cast<std::uint32_t>(channel));
            OVSetGain(session.state, gain);
            auto duck = pass.ducking.find(id);
            OVSetDucking(session.state, duck != pass.ducking.end() ? duck->second : 1.0f);
            session.setRoutingParameters(routes);

            const std::uint64_t callbacks = OVCallbackCount(session.state);
            if (OVFaultCount(session.state) > 0)
                failure.emplace(kLayoutFault, false);
            else if (recovery.callbacksStalled(callbacks, app.audible, platform::dispatcher().uptime()))
                failure.emplace(kStalled, true);
            else if (callbacks == 0)
                statuses[id] = {false, kPending, std::nullopt, true, std::nullopt};
            else {
                auto [text, warn] =
                    label(id, level, plan, routes, pass.solo, pass.ducking, pass.protectionActive);
                statuses[id] = {true, std::move(text), std::nullopt, false,
                                warn ? plan.message : std::nullopt};
            }
        }

        if (failure) {
            dropSession(id);
            // Builds block the queue (up to about 0.5 s each), so the retry delay counts from the failure
            // itself, not from the start of the pass.
            recovery.recordFailure(failure->first, failure->second, platform::dispatcher().uptime());
            statuses[id] = failed(failure->first);
        }
        recoveryStates_[id] = std::move(recovery);
    }
    publish(std::move(statuses));
}
