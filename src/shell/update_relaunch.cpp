/*
 * Starts the program as a separate process that outlives this one, if a relaunch was requested.
 */
#include "shell/update_relaunch.h"

#include "platform/software_update.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace shell {

bool relaunchIfRequested(const std::vector<std::string>& arguments, const QString& program, qint64* pid) {
    if (!platform::update::takeRelaunchRequest()) return false;
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    // The path lookup needs a living QCoreApplication, so call this before that object is
    // destroyed.
    const QString path = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    return QProcess::startDetached(path, list, QString(), pid);
}

} // namespace shell
