#include "platform/qt/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::qt {
namespace {

QString safeName(const std::string& identifier) {
    QString name;
    for (char c : identifier) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        name += plain ? QChar(c) : QChar('_');
    }
    return name.isEmpty() ? QStringLiteral("_") : name;
}

} // namespace

QString DistributedNotificationCenter::runtimeFolder() {
    QString folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        folder = QString::fromLocal8Bit(runtime);
    } else {
        folder = QDir::tempPath() + QStringLiteral("/brevaly-runtime-") + QString::number(::getuid());
    }
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
}

DistributedNotificationCenter::DistributedNotificationCenter(const std::string& identifier)
    : identifier_(identifier),
      serverName_(runtimeFolder() + '/' + safeName(identifier) + QStringLiteral(".notify")),
      lock_(runtimeFolder() + '/' + safeName(identifier) + QStringLiteral(".lock")) {
    // Never stale by age: a live owner keeps it however long it runs; a dead owner's lock is taken over.
    lock_.setStaleLockTime(0);
    primary_ = lock_.tryLock(0);
    if (!primary_) return;
    // The lock is ours, so whatever socket is there was left by a dead copy.
    QLocalServer::removeServer(serverName_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) return;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readFrom(socket);
        }
    });
}

DistributedNotificationCenter::~DistributedNotificationCenter() {
    if (server_) server_->close();
    if (primary_) lock_.unlock();
}

std::optional<std::int64_t> DistributedNotificationCenter::otherInstancePID() const {
    if (primary_) return std::nullopt;
    qint64 pid = 0;
    QString host, app;
    if (!lock_.getLockInfo(&pid, &host, &app)) return std::nullopt;
    return pid;
}

void DistributedNotificationCenter::readFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(4096).trimmed();
        if (!line.isEmpty()) deliver(line.toStdString());
    }
    // A peer that sends an endless line is cut off.
    if (socket->bytesAvailable() > 4096) socket->abort();
}

void DistributedNotificationCenter::deliver(const std::string& name) {
    auto observers = observers_;
    for (auto& [id, entry] : observers)
        if (entry.first == name && observers_.count(id)) entry.second();
}

bool DistributedNotificationCenter::post(const std::string& name, double timeoutSeconds) {
    if (primary_) {
        // Delivered from the loop, as a notification from outside would be.
        QMetaObject::invokeMethod(
            this, [this, name] { deliver(name); }, Qt::QueuedConnection);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(200)) {
            socket.write(QByteArray::fromStdString(name) + '\n');
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
            return sent;
        }
        QThread::msleep(50);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

DistributedNotificationCenter::ObserverID
DistributedNotificationCenter::observe(const std::string& name, std::function<void()> handler) {
    const ObserverID id = nextObserver_++;
    observers_[id] = {name, std::move(handler)};
    return id;
}

void DistributedNotificationCenter::removeObserver(ObserverID id) {
    observers_.erase(id);
}

} // namespace platform::qt
