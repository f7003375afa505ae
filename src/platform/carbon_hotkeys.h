// The Carbon Event Manager's global hot keys, declared by us: one application event target, event handlers
// installed on it for (class, kind) pairs, hot keys registered by key code and modifier mask with a
// (signature, id) identifier, and the pressed key's identifier read back from the event. Answered by the
// simulated desktop (platform/sim/sim_desktop.h), which refuses taken combinations and delivers presses on
// the main queue. Main thread.
#pragma once

#include "platform/core_audio_types.h"

#include <cstddef>

using OSType = UInt32;
using OptionBits = UInt32;
using ItemCount = std::size_t;
using ByteCount = std::size_t;
using EventParamName = OSType;
using EventParamType = OSType;

struct OpaqueEventHotKeyRef;
struct OpaqueEventHandlerRef;
struct OpaqueEventHandlerCallRef;
struct OpaqueEventRef;
struct OpaqueEventTargetRef;
using EventHotKeyRef = OpaqueEventHotKeyRef*;
using EventHandlerRef = OpaqueEventHandlerRef*;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventRef = OpaqueEventRef*;
using EventTargetRef = OpaqueEventTargetRef*;

struct EventHotKeyID {
    OSType signature;
    UInt32 id;
};

struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
};

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                         void* inUserData);
using EventHandlerUPP = EventHandlerProcPtr;

constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventHotKeyExistsErr = -9878;
constexpr OSStatus eventHotKeyInvalidErr = -9879;

constexpr UInt32 kEventClassKeyboard = fourcc("keyb");
constexpr UInt32 kEventHotKeyPressed = 5;
constexpr EventParamName kEventParamDirectObject = fourcc("----");
constexpr EventParamType typeEventHotKeyID = fourcc("hkid");

// The application's own event target.
EventTargetRef GetApplicationEventTarget();

// Installs `handler` for the listed event types on the target; `outRef` (optional) receives its reference.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);

// Registers a global hot key; a combination another registration (ours or another application's) holds is
// refused with eventHotKeyExistsErr and no reference.
OSStatus RegisterEventHotKey(UInt32 inHotKeyCode, UInt32 inHotKeyModifiers, EventHotKeyID inHotKeyID,
                             EventTargetRef inTarget, OptionBits inOptions, EventHotKeyRef* outRef);
OSStatus UnregisterEventHotKey(EventHotKeyRef inHotKey);

// Reads one parameter of an event; for a hot-key press the direct object ('----') as 'hkid'.
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData);
