// The simulated desktop services behind the hot-key, login-item, workspace and appearance calls: state the
// calls read and change, and levers with which tests (and the program's start-up) drive them and make them
// fail. One set is installed for the process; tests install a fresh one per test. Thread-safe.
#pragma once

#include "platform/app_appearance.h"
#include "platform/carbon_hotkeys.h"
#include "platform/login_item.h"
#include "platform/workspace_events.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A delivered Carbon event: a hot-key press carries its identifier as the direct object.
struct OpaqueEventRef {
    UInt32 eventClass = 0;
    UInt32 eventKind = 0;
    std::optional<EventHotKeyID> identifier;
};

namespace platform {

class SimDesktop {
  public:
    // ---- Hot keys ----
    struct HotKey {
        UInt32 key = 0;
        UInt32 modifiers = 0;
        EventHotKeyID identifier{};
    };
    // Combinations other applications hold: registering one of them is refused.
    void takeCombination(UInt32 key, UInt32 modifiers);
    // The next registration (or every one until cleared) answers `status` without a reference.
    void failNextHotKeyRegistration(OSStatus status);
    void failHotKeyRegistrations(std::optional<OSStatus> status);
    // Registered hot keys, in registration order.
    std::vector<HotKey> hotKeys() const;
    std::size_t installedHandlerCount() const;
    // A key press: when a registered hot key has this combination, its press event is delivered to the
    // installed handlers on the main queue. False when no hot key has it (nothing is delivered).
    bool press(UInt32 key, UInt32 modifiers);
    // Delivers a hot-key press event with this identifier (or with no identifier parameter) on the main
    // queue, whether or not it is registered.
    void deliverHotKeyEvent(std::optional<EventHotKeyID> identifier);
    // Status the handlers answered for the press events delivered so far, in order.
    std::vector<OSStatus> handlerResults() const;

    // ---- Login item ----
    void setLoginItemStatus(LoginItemStatus status);
    // What a successful register leaves: enabled (default) or awaiting approval.
    void setStatusAfterRegister(LoginItemStatus status);
    // The next register / unregister (or every one while set) fails with this description.
    void failNextLoginRegistration(std::string description);
    void failNextLoginUnregistration(std::string description);
    LoginItemStatus loginItemStatus() const;
    std::size_t loginRegistrations() const;   // attempts, failed ones included
    std::size_t loginUnregistrations() const; // attempts, failed ones included
    std::size_t loginSettingsOpened() const;

    // ---- Workspace ----
    // Posts the notification: every observer of it runs on the main queue.
    void post(workspace::Notification name);
    std::size_t observerCount() const;
    // Opening fails (false) while set.
    void failOpenURL(bool fail);
    std::vector<std::string> openedURLs() const;
    std::size_t beeps() const;

    // ---- Application appearance ----
    // The named appearance is missing while set.
    void setAppearanceUnavailable(application::AppearanceName name, bool unavailable);
    // Every assignment, in order.
    std::vector<std::optional<application::AppearanceName>> appearanceAssignments() const;

    // ---- What the platform calls use ----
    OSStatus installHandler(EventHandlerUPP handler, std::vector<EventTypeSpec> types, void* userData,
                            EventHandlerRef* outRef);
    OSStatus removeHandler(EventHandlerRef ref);
    OSStatus registerHotKey(UInt32 key, UInt32 modifiers, EventHotKeyID identifier, EventHotKeyRef* outRef);
    OSStatus unregisterHotKey(EventHotKeyRef ref);
    void registerLoginItem();
    void unregisterLoginItem();
    void openLoginItemSettings();
    workspace::ObserverID addObserver(workspace::Notification name, std::function<void()> handler);
    void removeObserver(workspace::ObserverID id);
    bool openURL(const std::string& url);
    void beep();
    std::optional<application::AppearanceName> appearanceNamed(application::AppearanceName name) const;
    void setAppearance(std::optional<application::AppearanceName> appearance);
    std::optional<application::AppearanceName> appearance() const;

    // The installed desktop (a fresh one made on first use) and its replacement; install returns the
    // previous one.
    static std::shared_ptr<SimDesktop> current();
    static std::shared_ptr<SimDesktop> install(std::shared_ptr<SimDesktop> desktop);

  private:
    struct Handler {
        EventHandlerUPP proc = nullptr;
        std::vector<EventTypeSpec> types;
        void* userData = nullptr;
    };
    void deliver(std::optional<EventHotKeyID> identifier);

    mutable std::mutex mutex_;
    std::uintptr_t nextRef_ = 1;
    std::map<std::uintptr_t, Handler> handlers_;
    std::vector<std::pair<std::uintptr_t, HotKey>> hotKeys_;
    std::set<std::pair<UInt32, UInt32>> taken_;
    std::vector<OSStatus> nextHotKeyFailures_;
    std::optional<OSStatus> hotKeyFailure_;
    std::vector<OSStatus> handlerResults_;

    LoginItemStatus loginStatus_ = LoginItemStatus::notRegistered;
    LoginItemStatus statusAfterRegister_ = LoginItemStatus::enabled;
    std::optional<std::string> registerFailure_;
    std::optional<std::string> unregisterFailure_;
    std::size_t registrations_ = 0;
    std::size_t unregistrations_ = 0;
    std::size_t settingsOpened_ = 0;

    std::uint64_t nextObserver_ = 1;
    std::map<workspace::ObserverID, std::pair<workspace::Notification, std::function<void()>>> observers_;
    bool failOpenURL_ = false;
    std::vector<std::string> openedURLs_;
    std::size_t beeps_ = 0;

    std::set<application::AppearanceName> unavailable_;
    std::optional<application::AppearanceName> appearance_;
    std::vector<std::optional<application::AppearanceName>> assignments_;
};

} // namespace platform
