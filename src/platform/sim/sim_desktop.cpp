/*
 * Simulates the desktop services around an application: hot keys, the login item, workspace
 * notifications, opened URLs, beeps and the application's appearance. One desktop at a time is
 * installed for the process, and current() creates it on first use. Tests prepare states and
 * failures on it, the service calls use them up or obey them, and counters and lists record what
 * was asked. Its state is guarded by mutex_, while events go through the dispatcher's main queue
 * and call handlers with that mutex released, so a handler may call back into the desktop.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/dispatch.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Guards only the pointer below; the state of a desktop has its own mutex.
std::mutex gInstalledMutex;
std::shared_ptr<SimDesktop> gInstalled;

// Turns an opaque reference back into the number it was made from; references here are numbers
// from nextRef_ cast to a pointer type, not addresses.
template <class Ref> std::uintptr_t key(Ref ref) {
    return reinterpret_cast<std::uintptr_t>(ref);
}

} // namespace

std::shared_ptr<SimDesktop> SimDesktop::current() {
    std::lock_guard lock(gInstalledMutex);
    // Also runs after install(nullptr), so callers never get null.
    if (!gInstalled) gInstalled = std::make_shared<SimDesktop>();
    return gInstalled;
}

std::shared_ptr<SimDesktop> SimDesktop::install(std::shared_ptr<SimDesktop> desktop) {
    std::lock_guard lock(gInstalledMutex);
    // The previous desktop, or null if there was none, goes to the caller, so it is not destroyed
    // while the global mutex is held.
    return std::exchange(gInstalled, std::move(desktop));
}

// ---- Hot keys ----

void SimDesktop::takeCombination(UInt32 key, UInt32 modifiers) {
    std::lock_guard lock(mutex_);
    // Affects later registrations only; a hot key already registered with this combination stays.
    taken_.insert({key, modifiers});
}

void SimDesktop::failNextHotKeyRegistration(OSStatus status) {
    std::lock_guard lock(mutex_);
    // Each call adds one failure, and each registration uses up one, oldest first.
    nextHotKeyFailures_.push_back(status);
}

void SimDesktop::failHotKeyRegistrations(std::optional<OSStatus> status) {
    std::lock_guard lock(mutex_);
    // Holds for every registration that no queued failure answers, until it is set to no value.
    hotKeyFailure_ = status;
}

std::vector<SimDesktop::HotKey> SimDesktop::hotKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<HotKey> result;
    for (const auto& [ref, hotKey] : hotKeys_)
        result.push_back(hotKey);
    return result;
}

std::size_t SimDesktop::installedHandlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
}

bool SimDesktop::press(UInt32 key, UInt32 modifiers) {
    std::optional<EventHotKeyID> identifier;
    {
        std::lock_guard lock(mutex_);
        // Modifiers must match exactly, and registerHotKey refuses duplicates, so at most one
        // entry fits.
        for (const auto& [ref, hotKey] : hotKeys_)
            if (hotKey.key == key && hotKey.modifiers == modifiers) identifier = hotKey.identifier;
    }
    if (!identifier) return false;
    deliver(identifier);
    // True means that the event was queued, not that a handler has run; handlerResults tells that
    // later.
    return true;
}

void SimDesktop::deliverHotKeyEvent(std::optional<EventHotKeyID> identifier) {
    // Checks nothing against the registered hot keys, so an event can carry an unknown identifier
    // or none.
    deliver(identifier);
}

std::vector<OSStatus> SimDesktop::handlerResults() const {
    std::lock_guard lock(mutex_);
    return handlerResults_;
}

void SimDesktop::deliver(std::optional<EventHotKeyID> identifier) {
    // The task holds the desktop only weakly, so a queued event does not keep it alive.
    std::weak_ptr<SimDesktop> weak = SimDesktop::current();
    // The handlers are looked up when the event runs, so one removed meanwhile is not called.
    dispatcher().main().async([weak, identifier, this] {
        auto self = weak.lock();
        // Comes before any use of members: `this` may be gone by now, and self keeps the desktop
        // alive for the rest of the task. An event sent on a desktop that was not the installed
        // one is dropped here.
        if (!self || self.get() != this) return;
        std::vector<Handler> handlers;
        {
            // Handlers are copied under the lock and called after it is released, since they may
            // install or remove handlers or hot keys, which takes the same lock.
            std::lock_guard lock(mutex_);
            for (const auto& [ref, handler] : handlers_)
                if (std::any_of(handler.types.begin(), handler.types.end(), [](const EventTypeSpec& t) {
                        return t.eventClass == kEventClassKeyboard && t.eventKind == kEventHotKeyPressed;
                    }))
                    handlers.push_back(handler);
        }
        // Lives on the stack, so the event reference is valid only during the handler calls.
        OpaqueEventRef event{kEventClassKeyboard, kEventHotKeyPressed, identifier};
        // Stays the recorded result when no handler is interested in hot keys.
        OSStatus result = eventNotHandledErr;
        for (const Handler& handler : handlers) {
            result = handler.proc(nullptr, &event, handler.userData);
            // Any other result ends the chain, an error included. If the first handler returns
            // eventNotHandledErr and the second noErr, a third is not called and noErr is
            // recorded.
            if (result != eventNotHandledErr) break;
        }
        std::lock_guard lock(mutex_);
        handlerResults_.push_back(result);
    });
}

OSStatus SimDesktop::installHandler(EventHandlerUPP handler, std::vector<EventTypeSpec> types, void* userData,
                                    EventHandlerRef* outRef) {
    if (!handler) return paramErr;
    std::lock_guard lock(mutex_);
    // Handlers and hot keys draw from the same counter, so their references never coincide.
    std::uintptr_t ref = nextRef_++;
    handlers_[ref] = Handler{handler, std::move(types), userData};
    if (outRef) *outRef = reinterpret_cast<EventHandlerRef>(ref);
    return noErr;
}

OSStatus SimDesktop::removeHandler(EventHandlerRef ref) {
    std::lock_guard lock(mutex_);
    // An unknown reference, or one removed before, gives paramErr.
    return handlers_.erase(key(ref)) ? noErr : paramErr;
}

OSStatus SimDesktop::registerHotKey(UInt32 key, UInt32 modifiers, EventHotKeyID identifier,
                                    EventHotKeyRef* outRef) {
    std::lock_guard lock(mutex_);
    // Cleared first, so that the caller holds no reference after any of the failures below.
    if (outRef) *outRef = nullptr;
    // A queued failure comes before the standing one, and both before the check for conflicts.
    // With A queued and B standing, the first registration returns A and the next one B.
    if (!nextHotKeyFailures_.empty()) {
        OSStatus status = nextHotKeyFailures_.front();
        nextHotKeyFailures_.erase(nextHotKeyFailures_.begin());
        return status;
    }
    if (hotKeyFailure_) return *hotKeyFailure_;
    if (taken_.count({key, modifiers})) return eventHotKeyExistsErr;
    for (const auto& [ref, hotKey] : hotKeys_)
        if (hotKey.key == key && hotKey.modifiers == modifiers) return eventHotKeyExistsErr;
    std::uintptr_t ref = nextRef_++;
    hotKeys_.push_back({ref, HotKey{key, modifiers, identifier}});
    if (outRef) *outRef = reinterpret_cast<EventHotKeyRef>(ref);
    return noErr;
}

OSStatus SimDesktop::unregisterHotKey(EventHotKeyRef ref) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                           [&](const auto& entry) { return entry.first == key(ref); });
    // Also the answer when the same hot key is unregistered twice.
    if (it == hotKeys_.end()) return eventHotKeyInvalidErr;
    hotKeys_.erase(it);
    return noErr;
}

// ---- Login item ----

void SimDesktop::setLoginItemStatus(LoginItemStatus status) {
    std::lock_guard lock(mutex_);
    loginStatus_ = status;
}

void SimDesktop::setStatusAfterRegister(LoginItemStatus status) {
    std::lock_guard lock(mutex_);
    // Leaves the present status alone; it only becomes visible once a registerLoginItem succeeds.
    statusAfterRegister_ = status;
}

void SimDesktop::failNextLoginRegistration(std::string description) {
    std::lock_guard lock(mutex_);
    // Holds a single failure: a second call before the registration replaces the first, unlike the
    // queue for hot keys.
    registerFailure_ = std::move(description);
}

void SimDesktop::failNextLoginUnregistration(std::string description) {
    std::lock_guard lock(mutex_);
    unregisterFailure_ = std::move(description);
}

LoginItemStatus SimDesktop::loginItemStatus() const {
    std::lock_guard lock(mutex_);
    return loginStatus_;
}

std::size_t SimDesktop::loginRegistrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::size_t SimDesktop::loginUnregistrations() const {
    std::lock_guard lock(mutex_);
    return unregistrations_;
}

std::size_t SimDesktop::loginSettingsOpened() const {
    std::lock_guard lock(mutex_);
    return settingsOpened_;
}

void SimDesktop::registerLoginItem() {
    std::lock_guard lock(mutex_);
    // Counted before the failure check, so failed attempts are included.
    ++registrations_;
    // The exchange clears the failure before the throw, so the next attempt can succeed. The
    // status stays as it was.
    if (registerFailure_) throw LoginItemError(*std::exchange(registerFailure_, std::nullopt));
    loginStatus_ = statusAfterRegister_;
}

void SimDesktop::unregisterLoginItem() {
    std::lock_guard lock(mutex_);
    ++unregistrations_;
    // Works as in registerLoginItem: one failure, used up by the throw, with the attempt counted
    // and the status kept.
    if (unregisterFailure_) throw LoginItemError(*std::exchange(unregisterFailure_, std::nullopt));
    loginStatus_ = LoginItemStatus::notRegistered;
}

void SimDesktop::openLoginItemSettings() {
    std::lock_guard lock(mutex_);
    ++settingsOpened_;
}

// ---- Workspace ----

void SimDesktop::post(workspace::Notification name) {
    // Only ids are gathered here, so an observer added after the notification was posted does not
    // get it.
    std::vector<workspace::ObserverID> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, observer] : observers_)
            if (observer.first == name) ids.push_back(id);
    }
    std::weak_ptr<SimDesktop> weak = SimDesktop::current();
    // Each observer gets a task of its own, so one removed by an earlier handler is no longer
    // found when its turn comes.
    for (workspace::ObserverID id : ids)
        dispatcher().main().async([weak, id, this] {
            auto self = weak.lock();
            if (!self || self.get() != this) return;
            std::function<void()> handler;
            {
                std::lock_guard lock(mutex_);
                auto it = observers_.find(id);
                if (it == observers_.end()) return;
                // A copy, so the handler can remove its own observer while it runs.
                handler = it->second.second;
            }
            handler();
        });
}

std::size_t SimDesktop::observerCount() const {
    std::lock_guard lock(mutex_);
    return observers_.size();
}

void SimDesktop::failOpenURL(bool fail) {
    std::lock_guard lock(mutex_);
    failOpenURL_ = fail;
}

std::vector<std::string> SimDesktop::openedURLs() const {
    std::lock_guard lock(mutex_);
    return openedURLs_;
}

std::size_t SimDesktop::beeps() const {
    std::lock_guard lock(mutex_);
    return beeps_;
}

workspace::ObserverID SimDesktop::addObserver(workspace::Notification name, std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    workspace::ObserverID id = nextObserver_++;
    observers_[id] = {name, std::move(handler)};
    return id;
}

void SimDesktop::removeObserver(workspace::ObserverID id) {
    std::lock_guard lock(mutex_);
    // An unknown id is ignored.
    observers_.erase(id);
}

bool SimDesktop::openURL(const std::string& url) {
    std::lock_guard lock(mutex_);
    // A refused URL is not recorded in openedURLs.
    if (failOpenURL_) return false;
    openedURLs_.push_back(url);
    return true;
}

void SimDesktop::beep() {
    std::lock_guard lock(mutex_);
    ++beeps_;
}

// ---- Application appearance ----

void SimDesktop::setAppearanceUnavailable(application::AppearanceName name, bool unavailable) {
    // Changes only what appearanceNamed answers; an appearance already set stays, and
    // setAppearance does not look at this set.
    std::lock_guard lock(mutex_);
    if (unavailable)
        unavailable_.insert(name);
    else
        unavailable_.erase(name);
}

std::vector<std::optional<application::AppearanceName>> SimDesktop::appearanceAssignments() const {
    std::lock_guard lock(mutex_);
    return assignments_;
}

std::optional<application::AppearanceName>
SimDesktop::appearanceNamed(application::AppearanceName name) const {
    std::lock_guard lock(mutex_);
    if (unavailable_.count(name)) return std::nullopt;
    return name;
}

void SimDesktop::setAppearance(std::optional<application::AppearanceName> appearance) {
    std::lock_guard lock(mutex_);
    appearance_ = appearance;
    // Every assignment is recorded, also one that repeats the current value or clears it with no
    // value.
    assignments_.push_back(appearance);
}

std::optional<application::AppearanceName> SimDesktop::appearance() const {
    std::lock_guard lock(mutex_);
    return appearance_;
}

} // namespace platform
