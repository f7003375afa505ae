#include "platform/sim/shared_jack.h"

namespace platform {

bool setSharedJack(World& world, AudioObjectID device, bool connected) {
    const AudioObjectPropertyAddress jack{fourcc("jack"), kAudioObjectPropertyScopeOutput,
                                          kAudioObjectPropertyElementMain};
    // The terminal first, so that a listener woken by the jack already reads the new kind.
    const UInt32 terminal = connected ? fourcc("hdph") : fourcc("spkr");
    if (!world.value(device, jack)) return false;
    for (AudioObjectID stream : world.streams(device, false))
        world.setValue(stream,
                       {fourcc("term"), kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain},
                       PropertyValue(terminal));
    return world.setValue(device, jack, PropertyValue(UInt32(connected ? 1 : 0)));
}

} // namespace platform
