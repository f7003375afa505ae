/*
 * Holds the role table and the pending flag that puts off applying a new list; the derived class
 * supplies the rows and applyPending().
 */
#include "ui/bridge/keyed_list_model.h"

#include <QMetaObject>

namespace ui {

KeyedListModelBase::KeyedListModelBase(std::vector<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), roleNames_(std::move(roleNames)) {}

QHash<int, QByteArray> KeyedListModelBase::roleNames() const {
    QHash<int, QByteArray> names;
    for (std::size_t i = 0; i < roleNames_.size(); ++i)
        names.insert(Qt::UserRole + static_cast<int>(i), roleNames_[i]);
    return names;
}

int KeyedListModelBase::role(const QByteArray& name) const {
    for (std::size_t i = 0; i < roleNames_.size(); ++i)
        if (roleNames_[i] == name) return Qt::UserRole + static_cast<int>(i);
    return -1;
}

void KeyedListModelBase::schedule() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { applyNow(); }, Qt::QueuedConnection);
}

void KeyedListModelBase::applyNow() {
    if (!pending_) return;
    // Cleared first, so a list set by a handler while rows are being applied schedules a turn of
    // its own.
    pending_ = false;
    applyPending();
    emit applied();
}

} // namespace ui
