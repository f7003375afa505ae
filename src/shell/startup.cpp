#include "shell/startup.h"

#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "shell/diagnostic_report.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>

namespace shell {
namespace {

std::string writeFailureReason(int code) {
    switch (code) {
    case ENOSPC:
        return "，因为磁盘空间不足";
    case EFBIG:
        return "，因为文件已达到大小上限";
    case EBADF:
        return "，因为标准输出已关闭";
    case EPIPE:
        return "，因为读取输出的一方已关闭";
    case EIO:
        return "，因为发生了输入输出错误";
    default:
        return "";
    }
}

} // namespace

int runBrevaly(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (std::find(arguments.begin(), arguments.end(), "--diagnose") != arguments.end()) {
        try {
            platform::World::install(platform::World::loadDefault());
        } catch (const platform::ScenarioError& e) {
            err << e.what() << '\n';
            return 1;
        }
        errno = 0;
        writeDiagnosticReport(out);
        if (!out) {
            // A report that did not reach its reader must not look like one that did.
            err << "Brevaly：诊断报告未能写到标准输出" << writeFailureReason(errno) << "。\n";
            return 1;
        }
        return 0;
    }
    err << "Brevaly：菜单栏界面尚未构建，目前只能使用 --diagnose 输出诊断报告。\n";
    return 2;
}

} // namespace shell
