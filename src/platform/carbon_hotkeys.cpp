#include "platform/carbon_hotkeys.h"

#include "platform/sim/sim_desktop.h"

#include <cstring>

namespace {
// The one application target; its value is never dereferenced.
OpaqueEventTargetRef* const kApplicationTarget = reinterpret_cast<OpaqueEventTargetRef*>(std::uintptr_t{1});
} // namespace

EventTargetRef GetApplicationEventTarget() {
    return kApplicationTarget;
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
    if (inTarget != kApplicationTarget || (inNumTypes && !inList)) return paramErr;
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
    return platform::SimDesktop::current()->registerHotKey(inHotKeyCode, inHotKeyModifiers, inHotKeyID,
                                                           outRef);
}

OSStatus UnregisterEventHotKey(EventHotKeyRef inHotKey) {
    return platform::SimDesktop::current()->unregisterHotKey(inHotKey);
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData) {
    if (!inEvent) return paramErr;
    if (inName != kEventParamDirectObject || inDesiredType != typeEventHotKeyID || !inEvent->identifier)
        return eventParameterNotFoundErr;
    if (!outData || inBufferSize < sizeof(EventHotKeyID)) return paramErr;
    std::memcpy(outData, &*inEvent->identifier, sizeof(EventHotKeyID));
    if (outActualType) *outActualType = typeEventHotKeyID;
    if (outActualSize) *outActualSize = sizeof(EventHotKeyID);
    return noErr;
}
