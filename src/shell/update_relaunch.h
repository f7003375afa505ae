// The relaunch after an installed update: once this copy has written its settings and let go of its
// single-instance lock, the program is started again with the same arguments. Main thread.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace shell {

// When the update framework asked for a relaunch, starts `program` (this executable when empty) detached
// with `arguments` and answers whether it started (its process id in `pid` when given); false without a
// request.
bool relaunchIfRequested(const std::vector<std::string>& arguments, const QString& program = {},
                         qint64* pid = nullptr);

} // namespace shell
