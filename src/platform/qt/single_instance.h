// One running copy per user and bundle identifier, and the distributed notifications between copies.
//
// A QLockFile in the user's runtime folder ("<identifier>.lock") picks the one winner; a lock whose owner
// died is taken over. Only the winner removes a leftover socket and listens on a per-user QLocalServer
// named from the identifier (in the same folder), so a loser never unlinks a live copy's socket. A loser
// learns the winner's pid, and `post` connects (retrying briefly) and sends the notification's name;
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

    // The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path, else a private folder under
    // the temporary folder; made when missing.
    static QString runtimeFolder();

    // The centre of this process for an identifier: takes the lock when it can (see isPrimary).
    explicit DistributedNotificationCenter(const std::string& identifier);
    ~DistributedNotificationCenter() override;

    // True when this process holds the lock and listens.
    bool isPrimary() const { return primary_; }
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

    std::string identifier_;
    QString serverName_;
    QLockFile lock_;
    bool primary_ = false;
    std::unique_ptr<QLocalServer> server_;
    std::map<ObserverID, std::pair<std::string, std::function<void()>>> observers_;
    ObserverID nextObserver_ = 1;
};

} // namespace platform::qt
