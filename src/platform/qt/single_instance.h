// One running copy per user and bundle identifier, and the distributed notifications between copies.
//
// A QLockFile in the user's runtime folder ("<identifier>.lock") picks the one winner; a lock whose owner
// died is taken over. Only a lock held by a live copy makes this process a loser: a runtime folder that
// cannot be trusted or a lock that cannot be made is a failure, never "another copy runs". Only the winner
// removes a leftover socket and listens on a per-user QLocalServer named from the identifier (in the same
// folder), so a loser never unlinks a live copy's socket. The winner serves at most kMaxConnections
// connections at a time (the rest wait to be accepted), each for one line within kConnectionTimeoutMs. A
// loser learns the winner's pid, and `post` connects (retrying briefly) and sends the notification's name;
// `observe` runs a handler on the main thread for each name received. Main thread.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::qt {

class DistributedNotificationCenter final : public QObject {
    Q_OBJECT

  public:
    using ObserverID = std::uint64_t;
    static constexpr int kMaxConnections = 16;
    static constexpr int kConnectionTimeoutMs = 1000;

    // The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path (made when missing), else
    // "brevaly-runtime-<uid>" in the temporary folder, made with mode 0700 and used only while it is a real
    // folder (not a link) of this user with mode 0700: another user who made it first must not be able to
    // hold our lock or socket. `problem` says why the folder cannot be used.
    struct RuntimeFolder {
        QString path;
        std::optional<std::string> problem; // one Chinese line naming the folder
    };
    static RuntimeFolder runtimeFolder();

    // The centre of this process for an identifier: takes the lock when it can (see isPrimary).
    explicit DistributedNotificationCenter(const std::string& identifier);
    ~DistributedNotificationCenter() override;

    // True when this process holds the lock and listens.
    bool isPrimary() const { return primary_; }
    // Why this process can neither hold the lock nor know of a copy that does (one Chinese line naming the
    // runtime folder); none when it holds the lock or another live copy does.
    const std::optional<std::string>& failure() const { return failure_; }
    // Connections being served now (tests).
    int connectionCount() const { return connections_; }
    // The pid of the copy that holds the lock; none when this process holds it or no owner is known.
    std::optional<std::int64_t> otherInstancePID() const;

    // Delivers `name` to the copy that listens (another copy, or this one when it is the primary); waits up
    // to `timeoutSeconds` for a listener. False when none took it.
    bool post(const std::string& name, double timeoutSeconds = 3.0);
    ObserverID observe(const std::string& name, std::function<void()> handler);
    void removeObserver(ObserverID id);

    QString serverName() const { return serverName_; }

  private:
    void deliver(const std::string& name);
    void readFrom(class QLocalSocket* socket);
    void acceptPending();

    std::string identifier_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    bool primary_ = false;
    std::optional<std::string> failure_;
    int connections_ = 0;
    std::unique_ptr<QLocalServer> server_;
    std::map<ObserverID, std::pair<std::string, std::function<void()>>> observers_;
    ObserverID nextObserver_ = 1;
};

} // namespace platform::qt
