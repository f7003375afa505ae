// A list model for QML whose rows are keyed by id. A new list is applied as removals, moves, insertions
// and dataChanged of the roles whose values changed, never as a reset, so a delegate keeps its identity and
// its state (hover, open popover, drag) across updates. New rows are applied on the next turn of the Qt
// event loop (the newest list wins), so a delegate whose own handler removes its row is never destroyed
// inside that handler. Main thread.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ui {

// What every keyed list does apart from its row type: roles, the next-turn schedule, change counters.
class KeyedListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyedListModel)
    QML_UNCREATABLE("Keyed lists are made in C++ by the bridge.")

  public:
    explicit KeyedListModelBase(std::vector<QByteArray> roleNames, QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    // The role number of a role name (Qt::UserRole + its index); -1 when unknown.
    int role(const QByteArray& name) const;

    // Applies a scheduled list now (tests; the next event-loop turn does it otherwise).
    void applyNow();
    bool hasPendingRows() const { return pending_; }
    // Structural changes applied so far, for tests: resets never happen.
    struct Counts {
        int inserted = 0, removed = 0, moved = 0, changed = 0;
    };
    const Counts& counts() const { return counts_; }

  signals:
    // After a scheduled list was applied.
    void applied();

  protected:
    void schedule();
    virtual void applyPending() = 0;
    Counts counts_;
    bool pending_ = false;

  private:
    std::vector<QByteArray> roleNames_;
};

template <class Row> class KeyedListModel final : public KeyedListModelBase {
  public:
    using KeyOf = std::function<QString(const Row&)>;
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row&)> value;
    };

    KeyedListModel(KeyOf key, std::vector<Role> roles, QObject* parent = nullptr)
        : KeyedListModelBase(names(roles), parent), key_(std::move(key)), roles_(std::move(roles)) {}

    // Schedules the list for the next event-loop turn. A key seen twice keeps its first row.
    void setRows(std::vector<Row> rows) {
        next_ = std::move(rows);
        schedule();
    }
    const std::vector<Row>& rows() const { return rows_; }
    // The row's index by key; -1 when absent.
    int indexOf(const QString& key) const {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (key_(rows_[i]) == key) return static_cast<int>(i);
        return -1;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const int column = role - Qt::UserRole;
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || column < 0 ||
            column >= static_cast<int>(roles_.size()))
            return {};
        return roles_[static_cast<std::size_t>(column)].value(rows_[static_cast<std::size_t>(index.row())]);
    }

  private:
    static std::vector<QByteArray> names(const std::vector<Role>& roles) {
        std::vector<QByteArray> out;
        for (const Role& r : roles)
            out.push_back(r.name);
        return out;
    }

    void applyPending() override {
        if (!next_) return;
        std::vector<Row> next;
        std::unordered_set<QString> seen;
        for (Row& row : *next_)
            if (seen.insert(key_(row)).second) next.push_back(std::move(row));
        next_.reset();

        // Rows whose key is gone, from the end so the indexes stay valid.
        for (int i = rowCount() - 1; i >= 0; --i) {
            if (seen.count(key_(rows_[static_cast<std::size_t>(i)]))) continue;
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
            ++counts_.removed;
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            const QString key = key_(next[i]);
            const int at = static_cast<int>(i);
            int found = -1;
            for (std::size_t j = i; j < rows_.size(); ++j)
                if (key_(rows_[j]) == key) {
                    found = static_cast<int>(j);
                    break;
                }
            if (found < 0) {
                beginInsertRows({}, at, at);
                rows_.insert(rows_.begin() + at, next[i]);
                endInsertRows();
                ++counts_.inserted;
                continue;
            }
            if (found != at) {
                beginMoveRows({}, found, found, {}, at);
                Row moving = std::move(rows_[static_cast<std::size_t>(found)]);
                rows_.erase(rows_.begin() + found);
                rows_.insert(rows_.begin() + at, std::move(moving));
                endMoveRows();
                ++counts_.moved;
            }
            QList<int> changedRoles;
            for (std::size_t r = 0; r < roles_.size(); ++r)
                if (roles_[r].value(rows_[i]) != roles_[r].value(next[i]))
                    changedRoles.push_back(Qt::UserRole + static_cast<int>(r));
            rows_[i] = std::move(next[i]);
            if (!changedRoles.isEmpty()) {
                emit dataChanged(index(at), index(at), changedRoles);
                ++counts_.changed;
            }
        }
    }

    KeyOf key_;
    std::vector<Role> roles_;
    std::vector<Row> rows_;
    std::optional<std::vector<Row>> next_;
};

} // namespace ui
