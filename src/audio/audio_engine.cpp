#include "audio/audio_engine.h"

#include "audio/audio_failure.h"
#include "audio/fixed_property_read.h"
#include "audio/tap_session.h"
#include "engine/render_engine.h"
#include "platform/core_audio.h"

#include <algorithm>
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

template <class Integer> void appendInteger(std::string& out, Integer value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof(text), value);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
}

// Route keys are free text (bookmark ids hold ':'): escape the separators so different routes never give
// the same signature.
void appendKey(std::string& out, const std::string& key) {
    for (char c : key) {
        if (c == '\\' || c == ':' || c == '|') out += '\\';
        out += c;
    }
}

// The build signature, written over `out`: the process objects ("[181, 204]"), then ":", then per route its
// key, device id, output channels and nominal rate (`rateOf`), joined by ":", routes joined by "|". Equal
// inputs give equal signatures; any change of processes, route keys, devices, channel counts or rates
// changes it.
template <class RateOf>
void writeSignature(std::string& out, const AudioApp& app, const std::vector<OutputRouteSpec>& routes,
                    RateOf&& rateOf) {
    out = "[";
    for (std::size_t i = 0; i < app.processes.size(); ++i) {
        if (i) out += ", ";
        appendInteger(out, app.processes[i]);
    }
    out += "]:";
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if (i) out += '|';
        const OutputRouteSpec& route = routes[i];
        appendKey(out, route.key);
        out += ':';
        appendInteger(out, route.device.id);
        out += ':';
        appendInteger(out, route.device.outputs);
        out += ':';
        appendRate(out, rateOf(route.device.id));
    }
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

// The engine's one clock. Every step reads it when it acts: a pass may block for seconds in builds, so a
// time read at the start of the pass would be stale for the applications handled late in it.
double uptime() {
    return platform::dispatcher().uptime();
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
        session->setRoutingParameters = [tap](const std::vector<OutputRouteSpec>& r,
                                              HeadroomCache& headroom) {
            tap->setRoutingParameters(r, headroom);
        };
        session->stop = [tap] { tap->stop(); };
        return session;
    };
}

// What one pass shares between its applications.
struct AudioEngine::Pass {
    const Request& request;
    const std::set<std::string>& available; // route keys with a live device
    HeadroomCache headroom;

    // The routes of one list of route keys, with or without the multi-output levels: most applications of
    // a pass play to the same few, so each is made once.
    struct RouteSetKey {
        std::vector<std::string> keys;
        bool multiLevels = false;
    };
    struct RouteSetView { // a key looked up without copying it
        const std::vector<std::string>& keys;
        bool multiLevels = false;
    };
    struct RouteSetLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            if (a.multiLevels != b.multiLevels) return a.multiLevels < b.multiLevels;
            return a.keys < b.keys;
        }
    };
    std::map<RouteSetKey, std::vector<OutputRouteSpec>, RouteSetLess> routeSets;
    // Each device's nominal rate, read once per pass when a signature first needs it.
    std::vector<std::pair<AudioObjectID, double>> rates;
    std::string signature; // the signature of the application being reconciled

    double rate(AudioObjectID device) {
        for (const auto& [id, value] : rates)
            if (id == device) return value;
        rates.emplace_back(device, nominalRate(device));
        return rates.back().second;
    }
};

// What one application asks for in this pass.
struct AudioEngine::Wanted {
    AppLevel level;
    bool savedLevel = false;
    AudioRoutePlan plan;
    const std::vector<OutputRouteSpec>* routeSet = nullptr; // kept by the pass
    PlaybackChannel channel = PlaybackChannel::stereo;
    float gain = 0; // master gain: the plan's, or 0 under protection

    const std::vector<OutputRouteSpec>& routes() const { return *routeSet; }
};

struct AudioEngine::Failure {
    std::string text;
    bool retryable = false;
};

AudioEngine::AudioEngine() : AudioEngine(tapSessionFactory()) {}

AudioEngine::AudioEngine(SessionFactory factory)
    : factory_(factory ? std::move(factory) : throw std::invalid_argument("AudioEngine: no session factory")),
      queue_(platform::dispatcher().makeSerialQueue(queueLabel, platform::QueueQuality::userInitiated)),
      alive_(std::make_shared<AudioEngine*>(this)), weak_(alive_) {}

AudioEngine::~AudioEngine() {
    alive_.reset();
    postStop(Order::Kind::shutdown);
    // The serial queue runs the drain already queued (which captures `this`) before this task.
    try {
        queue_->sync([this] { drain(); });
    } catch (const std::exception&) {
        // The dispatcher was shut down, so the queue's thread is gone: nothing else touches the sessions.
        stopSessions();
    }
}

void AudioEngine::update(Request request) {
    post({Order::Kind::update, std::move(request), {}});
}

bool AudioEngine::updateLevel(const std::string& appID, std::optional<AppLevel> level) {
    return post({Order::Kind::patch, {}, {Patch::Kind::level, appID, std::move(level), {}}});
}

bool AudioEngine::updateEqualizer(const std::string& routeKey, DeviceEQ equalizer) {
    return post(
        {Order::Kind::patch, {}, {Patch::Kind::equalizer, routeKey, std::nullopt, std::move(equalizer)}});
}

void AudioEngine::retry() {
    post({Order::Kind::retry, {}, {}});
}

void AudioEngine::stopAll(bool wait) {
    postStop(Order::Kind::stop);
    if (!wait) return;
    if (queue_->isCurrent())
        drain();
    else
        queue_->sync([this] { drain(); });
}

bool AudioEngine::post(Order order) {
    std::vector<Order> replaced; // freed after the lock is released, when the queue has enough to free
    std::lock_guard lock(mailboxMutex_);
    // A patch needs an update to apply to.
    if (order.kind == Order::Kind::patch && !updateSent_) return false;
    // A newer update replaces one not started yet, and the patches before it (it carries them); a retry
    // between them keeps its place before the newer. A patch replaces one of the same part.
    if (order.kind == Order::Kind::update) updateSent_ = true;
    if (order.kind == Order::Kind::update || order.kind == Order::Kind::patch) {
        for (auto it = mailbox_.begin(); it != mailbox_.end();) {
            const bool replacedByUpdate = order.kind == Order::Kind::update &&
                                          (it->kind == Order::Kind::update || it->kind == Order::Kind::patch);
            const bool samePart = order.kind == Order::Kind::patch && it->kind == Order::Kind::patch &&
                                  it->patch.kind == order.patch.kind && it->patch.key == order.patch.key;
            if (!replacedByUpdate && !samePart) {
                ++it;
                continue;
            }
            // Freeing a request costs about as much as making it: the engine queue does it when it can,
            // so that a caller sending updates quickly pays for its own requests only.
            if (replaced_.size() < kReplacedKept)
                replaced_.push_back(std::move(*it));
            else
                replaced.push_back(std::move(*it));
            it = mailbox_.erase(it);
        }
    }
    mailbox_.push_back(std::move(order));
    scheduleDrainLocked();
    return true;
}

void AudioEngine::postStop(Order::Kind kind) {
    std::deque<Order> replaced; // freed after the lock is released
    std::lock_guard lock(mailboxMutex_);
    // Whatever was waiting would be undone by the stop.
    replaced.swap(mailbox_);
    mailbox_.push_back({kind, {}, {}});
    updateSent_ = false;
    stopWaits_ = true;
    scheduleDrainLocked();
}

void AudioEngine::scheduleDrainLocked() {
    if (drainQueued_) return;
    drainQueued_ = true;
    queue_->async([this] { drain(); });
}

void AudioEngine::drain() {
    // A stop requested from inside a build: the pass in progress ends after it and this drain goes on.
    if (draining_) return;
    draining_ = true;
    struct Done {
        AudioEngine& engine;
        ~Done() {
            engine.draining_ = false;
            std::lock_guard lock(engine.mailboxMutex_);
            // Orders posted since the last look, or left by an exception, get a drain of their own.
            engine.drainQueued_ = false;
            if (!engine.mailbox_.empty()) engine.scheduleDrainLocked();
        }
    } done{*this};
    for (;;) {
        Order order;
        std::vector<Order> replaced; // freed here, outside the lock
        {
            std::lock_guard lock(mailboxMutex_);
            replaced.swap(replaced_);
            if (mailbox_.empty()) return;
            order = std::move(mailbox_.front());
            mailbox_.pop_front();
            if (order.kind == Order::Kind::stop || order.kind == Order::Kind::shutdown) stopWaits_ = false;
        }
        perform(order);
    }
}

void AudioEngine::perform(Order& order) {
    switch (order.kind) {
    case Order::Kind::update: {
        // The positions by id and the route keys are made again only when they changed (a refresh seldom
        // changes them).
        auto sameIDs = [](const std::vector<AudioApp>& a, const std::vector<AudioApp>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const AudioApp& x, const AudioApp& y) { return x.id == y.id; });
        };
        auto sameKeys = [](const auto& a, const auto& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const auto& x, const auto& y) { return x.first == y.first; });
        };
        const bool appsKept = current_ && sameIDs(current_->apps, order.request.apps);
        const bool keysKept = current_ && sameKeys(current_->routeDevices, order.request.routeDevices);
        current_ = std::move(order.request);
        if (!appsKept) {
            const std::vector<AudioApp>& apps = current_->apps;
            appIndex_.clear();
            for (std::size_t i = 0; i < apps.size(); ++i)
                appIndex_.emplace(apps[i].id, i);
            // By id, and of one id the last, whose status a pass keeps.
            idOrder_.resize(apps.size());
            for (std::size_t i = 0; i < apps.size(); ++i)
                idOrder_[i] = i;
            std::stable_sort(idOrder_.begin(), idOrder_.end(),
                             [&apps](std::size_t a, std::size_t b) { return apps[a].id < apps[b].id; });
            auto last =
                std::unique(idOrder_.rbegin(), idOrder_.rend(),
                            [&apps](std::size_t a, std::size_t b) { return apps[a].id == apps[b].id; });
            idOrder_.erase(idOrder_.begin(), last.base());
            pruned_ = false;
        }
        if (!keysKept) {
            available_.clear();
            for (const auto& [key, device] : current_->routeDevices)
                available_.insert(key);
        }
        run(*current_);
        break;
    }
    case Order::Kind::patch:
        applyPatch(order.patch);
        break;
    case Order::Kind::retry:
        resetRecovery();
        break;
    case Order::Kind::stop:
        stopAllNow();
        break;
    case Order::Kind::shutdown:
        // The engine is going: statuses would have no one to go to.
        stopSessions();
        break;
    }
}

void AudioEngine::resetRecovery() {
    for (auto& [id, state] : recoveryStates_)
        state.reset();
}

void AudioEngine::stopAllNow() {
    stopSessions();
    recoveryStates_.clear();
    current_.reset();
    appIndex_.clear();
    idOrder_.clear();
    pruned_ = false;
    passStatuses_.clear();
    publishPass();
}

void AudioEngine::stopSessions() {
    for (auto& [id, session] : sessions_)
        session->stop();
    sessions_.clear();
}

void AudioEngine::forget(const std::string& id) {
    dropSession(id);
    recoveryStates_.erase(id);
}

void AudioEngine::dropSession(const std::string& id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    it->second->stop();
    sessions_.erase(it);
}

void AudioEngine::publishPass() {
    // passStatuses_ holds every application's status in display order (none when processing is off);
    // idOrder_ walks them by id, as published_ is kept, so the table is updated in place.
    StatusChanges changes;
    auto before = published_.begin();
    if (!passStatuses_.empty()) {
        // Only a pass that ran has statuses: after a stop there is no update to read.
        const std::vector<AudioApp>& apps = current_->apps;
        for (std::size_t index : idOrder_) {
            const std::string& id = apps[index].id;
            AppAudioStatus& status = passStatuses_[index];
            while (before != published_.end() && before->first < id) {
                changes.removed.push_back(before->first);
                before = published_.erase(before);
            }
            if (before != published_.end() && before->first == id) {
                if (!(before->second == status)) {
                    changes.changed.emplace(id, status);
                    before->second = std::move(status);
                }
                ++before;
            } else {
                changes.changed.emplace(id, status);
                published_.emplace_hint(before, id, std::move(status));
            }
        }
    }
    while (before != published_.end()) {
        changes.removed.push_back(before->first);
        before = published_.erase(before);
    }
    deliver(std::move(changes), true);
}

void AudioEngine::publishChanges(StatusChanges changes) {
    if (changes.empty()) return;
    changes.applyTo(published_);
    deliver(std::move(changes), false);
}

void AudioEngine::deliver(StatusChanges changes, bool whole) {
    // Only the changes travel; the main thread keeps the complete table for onStatus.
    platform::dispatcher().main().async([engine = weak_, changes = std::move(changes), whole] {
        auto self = engine.lock();
        if (!self) return;
        AudioEngine& e = **self;
        changes.applyTo(e.delivered_);
        if (whole && e.onStatus) e.onStatus(e.delivered_);
        // The callback may have dropped the engine: it is looked up again.
        self.reset();
        self = engine.lock();
        // Empty too after a whole pass: the receiver looks again at whether it shows the statuses.
        if (self && (*self)->onStatusChanges) (*self)->onStatusChanges(changes);
    });
}

// ---------------------------------------------------------------------------------------------------------
// One update.

void AudioEngine::run(const Request& request) {
    // The request is the last update's, whose applications appIndex_ holds.
    holdReleasedDucking(request, appIndex_, uptime());
    if (!request.enabled || !pruned_) {
        stopUnwanted(request, appIndex_);
        pruned_ = true;
    }

    passStatuses_.clear();
    if (request.enabled && !request.apps.empty()) {
        passStatuses_.reserve(request.apps.size());
        Pass pass{request, available_, {}, {}, {}, {}};
        for (const AudioApp& app : request.apps) {
            std::optional<AppAudioStatus> status = reconcile(app, pass);
            // A stop is waiting: it publishes its own (empty) table.
            if (!status) return;
            passStatuses_.push_back(std::move(*status));
        }
    }
    publishPass();
}

// The patch applied to the last update; then what it touches, reconciled as the whole update would.
void AudioEngine::applyPatch(const Patch& patch) {
    if (!current_) return; // stopped since: the next update carries the change
    Request& request = *current_;
    std::vector<std::size_t> touched;
    bool whole = false;
    if (patch.kind == Patch::Kind::level) {
        if (patch.level)
            request.levels.insert_or_assign(patch.key, *patch.level);
        else
            request.levels.erase(patch.key);
        if (auto it = appIndex_.find(patch.key); it != appIndex_.end()) touched.push_back(it->second);
    } else {
        DeviceEQ& stored = request.advanced.equalizers[patch.key];
        // On or off decides which applications need a tap at all.
        whole = stored.effective() != patch.equalizer.effective();
        stored = patch.equalizer;
        for (const auto& [id, session] : sessions_)
            if (auto it = appIndex_.find(id); it != appIndex_.end()) touched.push_back(it->second);
        std::sort(touched.begin(), touched.end()); // in display order, as the whole update goes
    }
    // A release hold ends with time, which only the whole update looks at.
    if (whole || !duckReleaseUntil_.empty()) {
        run(request);
        return;
    }
    if (!request.enabled || touched.empty()) return;
    reconcileOnly(touched);
}

void AudioEngine::reconcileOnly(const std::vector<std::size_t>& appIndexes) {
    const Request& request = *current_;
    Pass pass{request, available_, {}, {}, {}, {}};
    StatusChanges changes;
    for (std::size_t index : appIndexes) {
        const AudioApp& app = request.apps[index];
        std::optional<AppAudioStatus> status = reconcile(app, pass);
        if (!status) break; // a stop is waiting and publishes its own table
        auto before = published_.find(app.id);
        if (before == published_.end() || !(before->second == *status))
            changes.changed.emplace(app.id, std::move(*status));
    }
    publishChanges(std::move(changes));
}

// A just-unducked application keeps its session for a moment while the render ramps back up.
void AudioEngine::holdReleasedDucking(const Request& request,
                                      const std::unordered_map<std::string, std::size_t>& appIDs,
                                      double now) {
    for (const std::string& id : duckedIDs_)
        if (!request.ducking.count(id)) duckReleaseUntil_[id] = now + duckReleaseHold;
    duckedIDs_.clear();
    for (const auto& [id, factor] : request.ducking)
        duckedIDs_.insert(id);
    std::erase_if(duckReleaseUntil_, [&](const auto& entry) {
        return !appIDs.count(entry.first) || !(entry.second > now) || request.ducking.count(entry.first);
    });
}

// Sessions and recovery states of applications that are gone, or of all when processing is off.
void AudioEngine::stopUnwanted(const Request& request,
                               const std::unordered_map<std::string, std::size_t>& appIDs) {
    auto unwanted = [&](const std::string& id) { return !request.enabled || !appIDs.count(id); };
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (!unwanted(it->first)) {
            ++it;
            continue;
        }
        it->second->stop();
        it = sessions_.erase(it);
    }
    std::erase_if(recoveryStates_, [&](const auto& entry) { return unwanted(entry.first); });
}

std::optional<AppAudioStatus> AudioEngine::reconcile(const AudioApp& app, Pass& pass) {
    const std::string& id = app.id;
    const Wanted wanted = wantedFor(app, pass);
    if (!needsTap(app, wanted, pass.request)) {
        forget(id);
        return untouched(wanted.plan);
    }
    if (wanted.routes().empty()) {
        forget(id);
        return failed(kNoOutput);
    }

    std::string& signature = pass.signature;
    writeSignature(signature, app, wanted.routes(),
                   [&pass](AudioObjectID device) { return pass.rate(device); });
    // Each table is searched once: with many applications every search costs.
    auto existing = sessions_.find(id);
    if (existing != sessions_.end() && existing->second->signature != signature) {
        existing->second->stop();
        sessions_.erase(existing);
        existing = sessions_.end();
    }

    // The stored recovery state when it belongs to this signature, else a fresh one.
    auto stored = recoveryStates_.find(id);
    const bool resumed = stored != recoveryStates_.end() && stored->second.signature == signature;
    AudioRecoveryState recovery = resumed ? std::move(stored->second) : AudioRecoveryState::fresh(signature);
    auto keep = [&] {
        if (stored != recoveryStates_.end())
            stored->second = std::move(recovery);
        else
            recoveryStates_.emplace(id, std::move(recovery));
    };
    if (recovery.failureMessage) {
        const bool retryDue = app.audible && recovery.retryAt && *recovery.retryAt <= uptime();
        if (!retryDue) {
            AppAudioStatus status = failed(*recovery.failureMessage);
            keep();
            return status;
        }
    }

    Session* session = existing != sessions_.end() ? existing->second.get() : nullptr;
    if (!session && !app.audible && !wanted.savedLevel) {
        keep();
        return untouched(wanted.plan);
    }

    std::optional<Failure> failure;
    if (!session) {
        if (stopWaits_) {
            // Left as it was.
            if (resumed) stored->second = std::move(recovery);
            return std::nullopt;
        }
        session = build(app, wanted, signature, recovery, failure);
    }
    AppAudioStatus status;
    if (session) {
        pushParameters(*session, app.id, wanted, pass);
        const std::uint64_t callbacks = OVCallbackCount(session->state);
        failure = watch(*session, app, callbacks, recovery);
        if (!failure) status = runningStatus(app.id, wanted, pass.request, callbacks);
    }
    if (failure) status = fail(id, *failure, recovery);
    keep();
    return status;
}

// The application's level, route plan and routes.
AudioEngine::Wanted AudioEngine::wantedFor(const AudioApp& app, Pass& pass) const {
    const Request& request = pass.request;
    const MultiOutputSettings& multi = request.advanced.multiOutput;
    Wanted wanted;
    if (!app.isSystemService) {
        if (auto it = request.levels.find(app.id); it != request.levels.end()) {
            wanted.level = it->second;
            wanted.savedLevel = true;
        }
    }
    wanted.plan =
        AudioRoutePolicy::plan(app.id, wanted.level, request.solo, request.defaultKey, pass.available, multi);
    const bool multiLevels = multi.enabled && !wanted.level.outputDeviceID;
    auto made = pass.routeSets.find(Pass::RouteSetView{wanted.plan.deviceKeys, multiLevels});
    if (made == pass.routeSets.end())
        made = pass.routeSets
                   .emplace(Pass::RouteSetKey{wanted.plan.deviceKeys, multiLevels},
                            routesFor(wanted.plan.deviceKeys, multiLevels, request))
                   .first;
    wanted.routeSet = &made->second;
    wanted.channel = wanted.level.singleEar.value_or(PlaybackChannel::stereo);
    wanted.gain = request.protectionActive ? 0.0f : wanted.plan.gain;
    return wanted;
}

// The routes of the route keys present, in order, with their gains, equalisers and boosts.
std::vector<OutputRouteSpec> AudioEngine::routesFor(const std::vector<std::string>& keys, bool multiLevels,
                                                    const Request& request) {
    const MultiOutputSettings& multi = request.advanced.multiOutput;
    std::vector<OutputRouteSpec> routes;
    for (const std::string& key : keys) {
        auto device = request.routeDevices.find(key);
        if (device == request.routeDevices.end()) continue;
        OutputRouteSpec route;
        route.key = key;
        route.device = device->second;
        route.gain = 1;
        if (multiLevels) {
            auto routeLevel = multi.levels.find(key);
            if (routeLevel != multi.levels.end()) route.gain = routeLevel->second;
        }
        if (auto eq = request.advanced.equalizers.find(key); eq != request.advanced.equalizers.end())
            route.eq = eq->second;
        route.boost = 1;
        if (request.advanced.boostedOutputs) {
            auto boosted = request.advanced.boostedOutputs->find(key);
            if (boosted != request.advanced.boostedOutputs->end() && boosted->second) route.boost = 2;
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

bool AudioEngine::needsTap(const AudioApp& app, const Wanted& wanted, const Request& request) const {
    if (channelIsSingleEar(wanted.level.singleEar) || wanted.plan.gain < kFullVolume ||
        wanted.level.outputDeviceID || request.advanced.multiOutput.enabled || request.solo ||
        request.ducking.count(app.id) || duckReleaseUntil_.count(app.id) || request.protectionActive)
        return true;
    for (const OutputRouteSpec& route : wanted.routes())
        if (route.eq.effective() || route.boost > 1) return true;
    return false;
}

AudioEngine::Session* AudioEngine::build(const AudioApp& app, const Wanted& wanted,
                                         const std::string& signature, AudioRecoveryState& recovery,
                                         std::optional<Failure>& failure) {
    try {
        auto made = factory_(app, wanted.routes(), wanted.gain, signature, wanted.channel);
        Session* session = sessions_.insert_or_assign(app.id, std::move(made)).first->second.get();
        // The progress clock starts when the build is done: the build itself may have taken half a second,
        // and the pass may have spent many seconds on the builds before it.
        const double built = uptime();
        recovery.failureMessage.reset();
        recovery.retryAt.reset();
        recovery.lastCallbacks = 0;
        recovery.lastProgressAt = built;
        recovery.lastObservationAt = built;
        recovery.stableSince.reset();
        return session;
    } catch (const AudioFailure& error) {
        failure = Failure{error.localizedDescription(), error.allowsAutomaticRetry};
    } catch (const std::exception& error) {
        failure = Failure{error.what(), false};
    }
    return nullptr;
}

// The master and route parameters, into the render state on every pass.
void AudioEngine::pushParameters(Session& session, const std::string& id, const Wanted& wanted, Pass& pass) {
    OVSetPlaybackChannel(session.state, static_cast<std::uint32_t>(wanted.channel));
    OVSetGain(session.state, wanted.gain);
    auto duck = pass.request.ducking.find(id);
    OVSetDucking(session.state, duck != pass.request.ducking.end() ? duck->second : 1.0f);
    session.setRoutingParameters(wanted.routes(), pass.headroom);
}

// The render counters: a layout fault, or an audible render that stopped progressing.
std::optional<AudioEngine::Failure> AudioEngine::watch(Session& session, const AudioApp& app,
                                                       std::uint64_t callbacks,
                                                       AudioRecoveryState& recovery) {
    if (OVFaultCount(session.state) > 0) return Failure{kLayoutFault, false};
    if (recovery.callbacksStalled(callbacks, app.audible, uptime())) return Failure{kStalled, true};
    return std::nullopt;
}

// Pending until the first render callback, then labelled.
AppAudioStatus AudioEngine::runningStatus(const std::string& id, const Wanted& wanted, const Request& request,
                                          std::uint64_t callbacks) const {
    if (callbacks == 0) return {false, kPending, std::nullopt, true, std::nullopt};
    auto [text, warn] = label(id, wanted.level, wanted.plan, wanted.routes(), request.solo, request.ducking,
                              request.protectionActive);
    return {true, std::move(text), std::nullopt, false, warn ? wanted.plan.message : std::nullopt};
}

AppAudioStatus AudioEngine::fail(const std::string& id, const Failure& failure,
                                 AudioRecoveryState& recovery) {
    dropSession(id);
    // Counted from the failure itself: builds before it in the pass may have taken seconds.
    recovery.recordFailure(failure.text, failure.retryable, uptime());
    return failed(failure.text);
}
