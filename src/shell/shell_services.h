// The shell's update driver is the interface's: the launch installs its window's host and starts it.
#pragma once

#include "ui/updates/app_updater.h"
#include "ui/updates/update_window_controller.h"

namespace shell {

using ui::AppUpdater;

} // namespace shell
