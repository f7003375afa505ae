// The Core Audio property calls, declared by us and answered by the simulated world that is installed
// (platform::World::install). They count bytes as the platform's calls do. Without an installed world every
// object is unknown.
//
// Any thread may call them; each call takes the world's lock for its duration. The I/O path must not call
// them. Listener blocks are never called under that lock.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/dispatch.h"

#include <functional>
#include <memory>
#include <utility>

using dispatch_queue_t = platform::DispatchQueue*;

// A property listener: called with the addresses that changed (one per call here). Registration and removal
// identify a block by its pointer, so keep the pointer you registered to remove it again.
using AudioObjectPropertyListenerBlock = std::shared_ptr<
    const std::function<void(UInt32 inNumberAddresses, const AudioObjectPropertyAddress* inAddresses)>>;

// Wraps a callable as a listener block.
template <class F> AudioObjectPropertyListenerBlock makeListenerBlock(F&& f) {
    return std::make_shared<const std::function<void(UInt32, const AudioObjectPropertyAddress*)>>(
        std::forward<F>(f));
}

// Whether the object has the property.
Boolean AudioObjectHasProperty(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress);

// Whether the property can be written; the answer is valid only when the status is 0.
OSStatus AudioObjectIsPropertySettable(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                       Boolean* outIsSettable);

// The size in bytes of the property's current value.
OSStatus AudioObjectGetPropertyDataSize(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                        UInt32 inQualifierDataSize, const void* inQualifierData,
                                        UInt32* outDataSize);

// Copies the property's value into outData, writing at most *ioDataSize bytes, and stores in *ioDataSize
// the number of bytes written. Lists are cut to whole elements. A string, array or dictionary comes as one
// reference that the caller owns and releases (CFRelease).
OSStatus AudioObjectGetPropertyData(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                    UInt32 inQualifierDataSize, const void* inQualifierData,
                                    UInt32* ioDataSize, void* outData);

// Writes the property. Listeners of every address whose value this changes are notified.
OSStatus AudioObjectSetPropertyData(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                    UInt32 inQualifierDataSize, const void* inQualifierData,
                                    UInt32 inDataSize, const void* inData);

// Registers a listener for the address (wildcards allowed); it is called on `inDispatchQueue` (with the
// queue's async) once per change, or on the changing thread after the change when the queue is null. The
// queue must outlive the registration: once its removal returns, the queue is not used any more.
OSStatus AudioObjectAddPropertyListenerBlock(AudioObjectID inObjectID,
                                             const AudioObjectPropertyAddress* inAddress,
                                             dispatch_queue_t inDispatchQueue,
                                             AudioObjectPropertyListenerBlock inListener);

// Removes the registration made with exactly this object, address, queue and block. A notification already
// queued for it is then dropped rather than delivered; a block without queue that runs on another thread is
// waited for, so it is not running when this returns (unless it is the caller itself).
OSStatus AudioObjectRemovePropertyListenerBlock(AudioObjectID inObjectID,
                                                const AudioObjectPropertyAddress* inAddress,
                                                dispatch_queue_t inDispatchQueue,
                                                AudioObjectPropertyListenerBlock inListener);
