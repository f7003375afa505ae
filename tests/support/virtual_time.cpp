// Included by its own name: the support library sees its headers only from its users' side.
#include "support/virtual_time.h"

namespace support {

VirtualTime::VirtualTime(double uptime, double wallClock)
    : dispatcher_(std::make_shared<platform::VirtualDispatcher>(uptime, wallClock)),
      previous_(platform::exchangeDispatcher(dispatcher_)) {}

VirtualTime::~VirtualTime() {
    std::shared_ptr<platform::Dispatcher> installed = platform::exchangeDispatcher(previous_);
    // Someone replaced our dispatcher without putting it back: the restore above still holds, but say so.
    if (installed != dispatcher_)
        ADD_FAILURE() << "VirtualTime: the process dispatcher was replaced meanwhile";
}

} // namespace support
