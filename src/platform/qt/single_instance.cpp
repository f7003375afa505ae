#include "platform/qt/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Ends a served connection; its socket goes once the loop is back (never inside its own signal).
void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

} // namespace

DistributedNotificationCenter::RuntimeFolder DistributedNotificationCenter::runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        // The session's own folder, made by the system for this user.
        RuntimeFolder folder{QString::fromLocal8Bit(runtime), std::nullopt};
        if (!QDir(folder.path).exists()) {
            QDir().mkpath(folder.path);
            ::chmod(QFile::encodeName(folder.path).constData(), 0700);
        }
        return folder;
    }
    RuntimeFolder folder{QDir::tempPath() + QStringLiteral("/brevaly-runtime-") + QString::number(::getuid()),
                         std::nullopt};
    const QByteArray path = QFile::encodeName(folder.path);
    const auto refuse = [&](const std::string& reason) {
        folder.problem = "Brevaly：运行时文件夹“" + folder.path.toStdString() + "”不能使用（" + reason +
                         "），无法确认是否已有另一个 Brevaly 在运行。";
        return folder;
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(std::string("无法创建：") + std::strerror(errno));
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return refuse(std::string("无法读取：") + std::strerror(errno));
    if (S_ISLNK(info.st_mode)) return refuse("它是符号链接");
    if (!S_ISDIR(info.st_mode)) return refuse("它不是文件夹");
    if (info.st_uid != ::getuid()) return refuse("它属于其他用户");
    if ((info.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return refuse(std::string("它的权限是 ") + mode + "，应为 0700");
    }
    return folder;
}

DistributedNotificationCenter::DistributedNotificationCenter(const std::string& identifier)
    : identifier_(identifier) {
    const RuntimeFolder folder = runtimeFolder();
    serverName_ = folder.path + '/' + safeName(identifier) + QStringLiteral(".notify");
    if (folder.problem) {
        failure_ = folder.problem;
        return;
    }
    lock_ = std::make_unique<QLockFile>(folder.path + '/' + safeName(identifier) + QStringLiteral(".lock"));
    // Never stale by age: a live owner keeps it however long it runs; a dead owner's lock is taken over.
    lock_->setStaleLockTime(0);
    primary_ = lock_->tryLock(0);
    if (!primary_) {
        // Only a lock that a live copy holds means "another copy runs".
        if (lock_->error() != QLockFile::LockFailedError)
            failure_ = "Brevaly：无法在运行时文件夹“" + folder.path.toStdString() +
                       "”中创建单实例锁，无法确认是否已有另一个 Brevaly 在运行。";
        return;
    }
    // The lock is ours, so whatever socket is there was left by a dead copy.
    QLocalServer::removeServer(serverName_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Connections beyond these wait in the system's queue, not in our memory.
    server_->setMaxPendingConnections(kMaxConnections);
    if (!server_->listen(serverName_)) return;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { acceptPending(); });
}

DistributedNotificationCenter::~DistributedNotificationCenter() {
    // The server and its connections go while this object can still hear them go.
    if (server_) server_->close();
    server_.reset();
    if (primary_) lock_->unlock();
}

void DistributedNotificationCenter::acceptPending() {
    while (server_ && connections_ < kMaxConnections && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!socket) break;
        ++connections_;
        // A peer gets one line and a second to send it; anything else loses the connection.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { drop(socket); });
        timer->start(kConnectionTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] {
            --connections_;
            // Room for one that waited.
            QMetaObject::invokeMethod(
                this, [this] { acceptPending(); }, Qt::QueuedConnection);
        });
        readFrom(socket);
    }
}

std::optional<std::int64_t> DistributedNotificationCenter::otherInstancePID() const {
    if (primary_) return std::nullopt;
    qint64 pid = 0;
    QString host, app;
    if (!lock_ || failure_ || !lock_->getLockInfo(&pid, &host, &app)) return std::nullopt;
    return pid;
}

void DistributedNotificationCenter::readFrom(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState && socket->bytesAvailable() == 0) return;
    if (socket->canReadLine()) {
        const QByteArray line = socket->readLine(4096).trimmed();
        // One line per connection: whatever follows is dropped with it.
        drop(socket);
        if (!line.isEmpty()) deliver(line.toStdString());
        return;
    }
    // A peer that sends an endless line is cut off.
    if (socket->bytesAvailable() > 4096) drop(socket);
}

void DistributedNotificationCenter::deliver(const std::string& name) {
    auto observers = observers_;
    for (auto& [id, entry] : observers)
        if (entry.first == name && observers_.count(id)) entry.second();
}

bool DistributedNotificationCenter::post(const std::string& name, double timeoutSeconds) {
    if (failure_) return false;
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
