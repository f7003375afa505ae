#include "shell/startup.h"

#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "shell/diagnostic_report.h"

#include <algorithm>
#include <ostream>

namespace shell {

int runBrevaly(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (std::find(arguments.begin(), arguments.end(), "--diagnose") != arguments.end()) {
        try {
            platform::World::install(platform::World::loadDefault());
        } catch (const platform::ScenarioError& e) {
            err << e.what() << '\n';
            return 1;
        }
        writeDiagnosticReport(out);
        return 0;
    }
    err << "Brevaly：菜单栏界面尚未构建，目前只能使用 --diagnose 输出诊断报告。\n";
    return 2;
}

} // namespace shell
