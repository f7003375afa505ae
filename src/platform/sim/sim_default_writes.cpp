// Default-device writes that the system accepts but applies late or never.
#include "platform/dispatch.h"
#include "platform/sim/sim_world.h"

namespace platform {

void World::setDefaultWriteLag(bool input, const DefaultWriteLag& lag) {
    std::lock_guard lock(mutex_);
    defaultWriteLags_[input] = lag;
}

bool World::deferDefaultWriteLocked(bool input, AudioObjectID device) {
    DefaultWriteLag& lag = defaultWriteLags_[input];
    if (lag.writes <= 0) return false;
    --lag.writes;
    if (!lag.after) return true; // accepted, never applied
    std::weak_ptr<World> weak = weak_from_this();
    dispatcher().utility().asyncAfter(*lag.after, [weak, input, device] {
        auto world = weak.lock();
        if (!world) return;
        world->mutateWith([&] {
            // The system applies it only while the device can still be the default.
            if (!world->canBeDefault(device, input)) return;
            world->assign(*world->object(kAudioObjectSystemObject),
                          {input ? fourcc("dIn ") : fourcc("dOut"), kAudioObjectPropertyScopeGlobal,
                           kAudioObjectPropertyElementMain},
                          UInt32(device));
        });
    });
    return true;
}

} // namespace platform
