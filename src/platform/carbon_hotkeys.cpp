/*
 * Forwards the Carbon hot-key calls to the current simulated desktop, which keeps the handlers and
 * registrations, and keeps an optional system-level grabber in step with it. Registering goes to
 * the desktop first and then to the grabber, and a refused grab undoes the desktop registration.
 * Unregistering follows the same order and uses the mutex-guarded map to find which key code and
 * modifiers to ungrab. Event parameters are read straight from the event object.
 */
#include "platform/carbon_hotkeys.h"

#include "platform/hotkey_presses.h"
#include "platform/sim/sim_desktop.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace {
// The one application target; its value is never dereferenced.
OpaqueEventTargetRef* const kApplicationTarget = reinterpret_cast<OpaqueEventTargetRef*>(std::uintptr_t{1});

// The combinations grabbed for registered hot keys, so unregistering can release them.
std::mutex grabsMutex;
// Key code first, modifiers second. An entry exists only for a reference whose grab succeeded, so
// a hot key registered without a grabber has none.
std::map<EventHotKeyRef, std::pair<UInt32, UInt32>> grabs;
} // namespace

EventTargetRef GetApplicationEventTarget() {
    return kApplicationTarget;
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
    if (inTarget != kApplicationTarget || (inNumTypes && !inList)) return paramErr;
    // A null list with a count of 0 passes the check above and gives an empty vector.
    std::vector<EventTypeSpec> types(inList, inList + inNumTypes);
    return platform::SimDesktop::current()->installHandler(inHandler, std::move(types), inUserData, outRef);
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
    return platform::SimDesktop::current()->removeHandler(inHandlerRef);
}

OSStatus RegisterEventHotKey(UInt32 inHotKeyCode, UInt32 inHotKeyModifiers, EventHotKeyID inHotKeyID,
                             EventTargetRef inTarget, OptionBits, EventHotKeyRef* outRef) {
    if (inTarget != kApplicationTarget) {
        if (outRef) *outRef = nullptr;
        return paramErr;
    }
    auto desktop = platform::SimDesktop::current();
    EventHotKeyRef ref = nullptr;
    const OSStatus status = desktop->registerHotKey(inHotKeyCode, inHotKeyModifiers, inHotKeyID, &ref);
    // On refusal by the desktop this hands out whatever it left in `ref`, which starts as null.
    if (outRef) *outRef = ref;
    if (status != noErr) return status;
    if (auto* grabber = platform::hotkeys::grabber()) {
        if (!grabber->grab(inHotKeyCode, inHotKeyModifiers)) {
            // The desktop already accepted the key, so it is taken back here and the caller's
            // reference cleared; both sides then agree that nothing is registered.
            desktop->unregisterHotKey(ref);
            if (outRef) *outRef = nullptr;
            return eventHotKeyExistsErr;
        }
        std::lock_guard lock(grabsMutex);
        grabs[ref] = {inHotKeyCode, inHotKeyModifiers};
    }
    return noErr;
}

OSStatus UnregisterEventHotKey(EventHotKeyRef inHotKey) {
    const OSStatus status = platform::SimDesktop::current()->unregisterHotKey(inHotKey);
    if (status != noErr) return status;
    std::optional<std::pair<UInt32, UInt32>> grabbed;
    {
        // The lock covers only the lookup and erase; the pair is copied out so that ungrab runs
        // without the mutex held.
        std::lock_guard lock(grabsMutex);
        if (auto it = grabs.find(inHotKey); it != grabs.end()) {
            grabbed = it->second;
            grabs.erase(it);
        }
    }
    if (auto* grabber = platform::hotkeys::grabber(); grabber && grabbed)
        grabber->ungrab(grabbed->first, grabbed->second);
    return noErr;
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData) {
    if (!inEvent) return paramErr;
    if (inName != kEventParamDirectObject || inDesiredType != typeEventHotKeyID || !inEvent->identifier)
        return eventParameterNotFoundErr;
    // The identifier is two 32-bit fields, so 8 bytes are needed: a 4-byte buffer gets paramErr
    // and neither optional output is written.
    if (!outData || inBufferSize < sizeof(EventHotKeyID)) return paramErr;
    std::memcpy(outData, &*inEvent->identifier, sizeof(EventHotKeyID));
    if (outActualType) *outActualType = typeEventHotKeyID;
    if (outActualSize) *outActualSize = sizeof(EventHotKeyID);
    return noErr;
}
