/*
 * Passes each Core Audio property call to the simulated world that is current at that moment, with
 * the arguments unchanged and the world's status returned as it is. No state is kept here, and the
 * world is looked up anew in every call, so object identifiers mean something only to the world
 * that answers. When there is none, the status calls return kAudioHardwareBadObjectError before
 * touching any output argument.
 */
#include "platform/core_audio.h"

#include "platform/sim/sim_world.h"

using platform::World;

Boolean AudioObjectHasProperty(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress) {
    auto world = World::current();
    // This call has no status to return, so a missing world and a missing property both read as
    // false.
    return world && world->hasProperty(inObjectID, inAddress);
}

OSStatus AudioObjectIsPropertySettable(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                       Boolean* outIsSettable) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    // With no world the line above has returned already and *outIsSettable keeps its old value, so
    // callers must check the status first.
    return world->isPropertySettable(inObjectID, inAddress, outIsSettable);
}

OSStatus AudioObjectGetPropertyDataSize(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                        UInt32 inQualifierDataSize, const void* inQualifierData,
                                        UInt32* outDataSize) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    return world->getPropertyDataSize(inObjectID, inAddress, inQualifierDataSize, inQualifierData,
                                      outDataSize);
}

OSStatus AudioObjectGetPropertyData(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                    UInt32 inQualifierDataSize, const void* inQualifierData,
                                    UInt32* ioDataSize, void* outData) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    // ioDataSize carries the buffer's capacity in and the written size out; reset it before
    // reusing it for another read.
    return world->getPropertyData(inObjectID, inAddress, inQualifierDataSize, inQualifierData, ioDataSize,
                                  outData);
}

OSStatus AudioObjectSetPropertyData(AudioObjectID inObjectID, const AudioObjectPropertyAddress* inAddress,
                                    UInt32 inQualifierDataSize, const void* inQualifierData,
                                    UInt32 inDataSize, const void* inData) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    return world->setPropertyData(inObjectID, inAddress, inQualifierDataSize, inQualifierData, inDataSize,
                                  inData);
}

OSStatus AudioObjectAddPropertyListenerBlock(AudioObjectID inObjectID,
                                             const AudioObjectPropertyAddress* inAddress,
                                             dispatch_queue_t inDispatchQueue,
                                             AudioObjectPropertyListenerBlock inListener) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    // The parameter is this function's own shared pointer, so moving it passes that share on
    // without touching the reference count; the caller's pointer still names the same block for
    // removal.
    return world->addPropertyListener(inObjectID, inAddress, inDispatchQueue, std::move(inListener));
}

OSStatus AudioObjectRemovePropertyListenerBlock(AudioObjectID inObjectID,
                                                const AudioObjectPropertyAddress* inAddress,
                                                dispatch_queue_t inDispatchQueue,
                                                AudioObjectPropertyListenerBlock inListener) {
    auto world = World::current();
    if (!world) return kAudioHardwareBadObjectError;
    // The block is matched by pointer: wrapping the same callable a second time gives a different
    // block, which does not match the registration.
    return world->removePropertyListener(inObjectID, inAddress, inDispatchQueue, inListener);
}
