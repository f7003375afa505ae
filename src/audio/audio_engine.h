// The audio engine: owns one tap session per application that needs processing, and is the only way the
// model changes what is heard. The model hands it the whole desired state in one update; on its own serial
// queue the engine decides which applications need a tap, builds, keeps, rebuilds or stops their sessions,
// pushes the per-application parameters, watches the render counters for faults and stalls, schedules
// automatic retries, and reports one status per application to the main queue. It runs no timers: retries,
// holds and stall checks are looked at when an update runs, on the uptime clock.
//
// A change of one application's level, or of one output's equaliser gains, can be handed over on its own
// (updateLevel, updateEqualizer): the engine applies it to the last update it ran and reconciles only the
// sessions it touches, with the same values the whole update would give; only when the plan itself may
// change (an equaliser switched on or off, a ducking release hold running) does it run the whole update.
// Statuses go to the main queue as changes against the last table published (onStatusChanges), and as the
// complete table after every whole update and stop (onStatus).
//
// Work never piles up on the queue: an update not yet started is replaced by a newer one (only the newest
// runs), and a stop replaces everything not yet started and ends a pass in progress before its next build
// (builds take up to about 0.5 s each; the ones not made are made by the next update). So a caller of
// stopAll(true) or of the destructor waits for at most the build in progress.
#pragma once

#include "audio/app_audio_status.h"
#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "audio/audio_recovery_state.h"
#include "audio/audio_route_policy.h"
#include "audio/tap_session.h"
#include "platform/dispatch.h"
#include "settings/advanced_preferences.h"
#include "settings/app_level.h"
#include "settings/device_kinds.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct OVState;

class AudioEngine {
  public:
    static constexpr const char* queueLabel = "com.local.Olvent.engine";
    // How long (s of uptime) an application keeps its session after its ducking ends, so the render can
    // ramp back up.
    static constexpr double duckReleaseHold = 1;

    // One application's running processing as the engine drives it. The product's is a TapSession; tests
    // substitute sessions that need no Core Audio.
    struct Session {
        std::string signature;
        OVState* state = nullptr; // valid until stop()
        // Routes to push; equaliser headroom from the update's shared cache.
        std::function<void(const std::vector<OutputRouteSpec>&, HeadroomCache&)> setRoutingParameters;
        std::function<void()> stop; // idempotent; also run when the session is dropped
    };
    // Builds and starts one application's processing (app, routes in order, initial master gain, build
    // signature, ear mode), or throws AudioFailure having left nothing behind. Engine queue.
    using SessionFactory = std::function<std::unique_ptr<Session>(
        const AudioApp&, const std::vector<OutputRouteSpec>&, float, const std::string&, PlaybackChannel)>;
    using StatusCallback = std::function<void(const AppAudioStatusTable&)>;
    // The statuses that differ from the last table published: new or changed entries, and the ids gone.
    struct StatusChanges {
        AppAudioStatusTable changed;
        std::vector<std::string> removed;

        bool empty() const { return changed.empty() && removed.empty(); }
        // Brings a table that held the last statuses up to these.
        void applyTo(AppAudioStatusTable& table) const {
            for (const auto& [id, status] : changed)
                table.insert_or_assign(id, status);
            for (const std::string& id : removed)
                table.erase(id);
        }
        bool operator==(const StatusChanges&) const = default;
    };
    using StatusChangesCallback = std::function<void(const StatusChanges&)>;

    // An engine building TapSessions, with its queue from the installed dispatcher. Main thread.
    AudioEngine();
    // An engine building sessions with `factory` (tests); throws std::invalid_argument for an empty one.
    // Main thread.
    explicit AudioEngine(SessionFactory factory);
    // The factory of the product: builds a TapSession.
    static SessionFactory tapSessionFactory();
    // Stops every session (waiting for the queue) and drops statuses not yet delivered. Main thread.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The whole desired state of one update.
    struct Request {
        std::vector<AudioApp> apps;                      // in display order
        std::optional<std::string> defaultKey;           // route key of the default output
        std::map<std::string, AudioDevice> routeDevices; // live output devices by route key
        bool enabled = false;                            // the processing switch
        std::map<std::string, AppLevel> levels;          // by application id
        AdvancedPreferences advanced;                    // multi-output, equalisers and boosts are read
        std::optional<std::string> solo;                 // the soloed application id
        std::map<std::string, float> ducking;            // application id -> ducking factor 0...1
        bool protectionActive = false;                   // disconnect protection holds its latch

        bool operator==(const Request&) const = default;
    };

    // Hands the whole desired state to the engine queue and returns at once; an earlier update that has not
    // started yet is dropped (this one replaces it). Any thread.
    void update(Request request);

    // Hands over a change of one application's stored level (none: no saved level) made since the last
    // update, and nothing else: the engine applies it to that update and reconciles that application's
    // session alone. False, and nothing sent, when no update was sent since the last stop (the caller then
    // sends a whole update). Any thread.
    bool updateLevel(const std::string& appID, std::optional<AppLevel> level);
    // The same for the equaliser of one route key: the sessions standing get the new gains; switching an
    // equaliser on or off runs the whole update. Any thread.
    bool updateEqualizer(const std::string& routeKey, DeviceEQ equalizer);

    // Clears every recovery state's failure, retry schedule and progress on the engine queue (signatures
    // kept); the next update rebuilds failed applications at once. Starts no update. Any thread.
    void retry();

    // Stops every session and forgets every recovery state, then publishes an empty table. Updates and
    // retries not started yet are dropped, and a pass in progress ends before its next build without
    // publishing. With `wait` the caller is blocked until the stop is done; called from the engine queue
    // itself it runs inline (from inside a build it is left to the pass, which ends after that build). Any
    // thread.
    void stopAll(bool wait = true);

    // The engine's serial queue ("com.local.Olvent.engine"); sessions are touched only there.
    platform::DispatchQueue& queue() const { return *queue_; }

    // Called on the main queue with the complete status table after every update that runs to its end and
    // every stopAll. Set and read on the main thread only.
    StatusCallback onStatus;
    // Called on the main queue with the statuses that changed: after every update and every stop (even
    // when none changed), and after a level or equaliser change that changed any. Set and read on the main
    // thread only.
    StatusChangesCallback onStatusChanges;

  private:
    // One change of a part of the last update.
    struct Patch {
        enum class Kind { level, equalizer } kind = Kind::level;
        std::string key;               // application id, or route key
        std::optional<AppLevel> level; // none: no saved level
        DeviceEQ equalizer;
    };
    // One job handed to the engine queue.
    struct Order {
        enum class Kind { update, patch, retry, stop, shutdown } kind;
        Request request; // for an update
        Patch patch;     // for a patch
    };
    struct Pass;
    struct Wanted;
    struct Failure;

    // Mailbox (any thread).
    // False for a patch when no update was posted since the last stop.
    bool post(Order order);
    void postStop(Order::Kind kind);
    void scheduleDrainLocked(); // with mailboxMutex_ held
    // Engine queue: runs the orders in the mailbox until it is empty.
    void drain();
    void perform(Order& order);

    // The update in current_ (its applications indexed in appIndex_), in the order of its steps.
    void run(const Request& request);
    // One patch on the last update.
    void applyPatch(const Patch& patch);
    void reconcileOnly(const std::vector<std::size_t>& appIndexes);
    void holdReleasedDucking(const Request& request,
                             const std::unordered_map<std::string, std::size_t>& appIDs, double now);
    void stopUnwanted(const Request& request, const std::unordered_map<std::string, std::size_t>& appIDs);
    // One application's steps; nothing when a stop is waiting and a build would come next.
    std::optional<AppAudioStatus> reconcile(const AudioApp& app, Pass& pass);
    Wanted wantedFor(const AudioApp& app, Pass& pass) const;
    static std::vector<OutputRouteSpec> routesFor(const std::vector<std::string>& keys, bool multiLevels,
                                                  const Request& request);
    bool needsTap(const AudioApp& app, const Wanted& wanted, const Request& request) const;
    Session* build(const AudioApp& app, const Wanted& wanted, const std::string& signature,
                   AudioRecoveryState& recovery, std::optional<Failure>& failure);
    void pushParameters(Session& session, const std::string& id, const Wanted& wanted, Pass& pass);
    std::optional<Failure> watch(Session& session, const AudioApp& app, std::uint64_t callbacks,
                                 AudioRecoveryState& recovery);
    AppAudioStatus runningStatus(const std::string& id, const Wanted& wanted, const Request& request,
                                 std::uint64_t callbacks) const;
    AppAudioStatus fail(const std::string& id, const Failure& failure, AudioRecoveryState& recovery);

    void resetRecovery();
    void stopAllNow();
    void stopSessions();
    void forget(const std::string& id);
    void dropSession(const std::string& id);
    // The statuses of the whole pass just run (passStatuses_), as changes against the last table.
    void publishPass();
    void publishChanges(StatusChanges changes);
    void deliver(StatusChanges changes, bool whole);

    SessionFactory factory_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    // Present while the engine lives; status deliveries queued on the main queue hold it weakly (through
    // `weak_`, which is never written after construction and so may be copied on the engine queue).
    std::shared_ptr<AudioEngine*> alive_;
    const std::weak_ptr<AudioEngine*> weak_;

    // Work not started yet, in order: at most one update (the newest), and a stop only first.
    std::mutex mailboxMutex_;
    std::deque<Order> mailbox_; // guarded by mailboxMutex_
    bool drainQueued_ = false;  // a drain task is on the queue or running; guarded by mailboxMutex_
    // Replaced updates left for the engine queue to free (at most kReplacedKept); guarded by mailboxMutex_.
    static constexpr std::size_t kReplacedKept = 1024;
    std::vector<Order> replaced_;
    std::atomic<bool> stopWaits_{false}; // a stop is in the mailbox: the pass in progress builds nothing more
    bool updateSent_ = false;            // an update was posted since the last stop; guarded by mailboxMutex_

    // Engine queue only.
    bool draining_ = false;
    // Hashed: a pass looks each application up in both.
    std::unordered_map<std::string, std::unique_ptr<Session>> sessions_;
    std::map<std::string, double> duckReleaseUntil_;
    std::set<std::string> duckedIDs_;
    std::unordered_map<std::string, AudioRecoveryState> recoveryStates_;
    // The last update run (none after a stop), its applications' positions by id and its route keys, and
    // the last table published.
    std::optional<Request> current_;
    std::unordered_map<std::string, std::size_t> appIndex_;
    // sessions_ and recoveryStates_ hold applications of appIndex_ only: nothing for stopUnwanted to do.
    bool pruned_ = false;
    std::vector<std::size_t> idOrder_;         // positions of the applications by id, one per id
    std::vector<AppAudioStatus> passStatuses_; // the pass's statuses by position
    std::set<std::string> available_;
    AppAudioStatusTable published_;

    // Main thread only: the complete table as the deliveries built it.
    AppAudioStatusTable delivered_;
};
