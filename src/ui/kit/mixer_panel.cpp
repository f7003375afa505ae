/*
 * Resolves a flag that items inherit from their nearest ancestor that set it. Each attached object
 * caches its effective value and listens to its ancestors, so a change above or a new parent leads
 * to reevaluate, which signals only real changes.
 */
#include "ui/kit/mixer_panel.h"

#include "ui/kit/kit_text.h"

#include <QtQml/qqml.h>

namespace ui {
namespace {

// Passing false only looks the object up, so walking the tree never creates attached objects.
MixerPanelAttached* attachedOf(const QQuickItem* item) {
    return qobject_cast<MixerPanelAttached*>(qmlAttachedPropertiesObject<MixerPanel>(item, false));
}

} // namespace

MixerPanelAttached::MixerPanelAttached(QObject* attachee)
    : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    rehook();
    value_ = MixerPanel::isMixerPanel(item_);
}

void MixerPanelAttached::setIsMixerPanel(bool value) {
    own_ = value;
    reevaluate();
    // Items below that already read the flag start following this one.
    if (!item_) return;
    const QList<QQuickItem*> children = item_->childItems();
    std::vector<QQuickItem*> pending(children.begin(), children.end());
    while (!pending.empty()) {
        QQuickItem* i = pending.back();
        pending.pop_back();
        if (MixerPanelAttached* below = attachedOf(i)) {
            // An item that read the flag before this object existed has no connection to it, so
            // hooks are rebuilt before the value is worked out again.
            below->rehook();
            below->reevaluate();
        }
        for (QQuickItem* c : i->childItems())
            pending.push_back(c);
    }
}

// Listens to every ancestor's re-parenting and to the flags set above, so the value follows both.
void MixerPanelAttached::rehook() {
    // The old connections may belong to ancestors the item has left, and keeping them would also
    // double the calls.
    for (const auto& c : hooks_)
        disconnect(c);
    hooks_.clear();
    for (QQuickItem* i = item_; i; i = i->parentItem()) {
        hooks_.push_back(connect(i, &QQuickItem::parentChanged, this, [this] {
            rehook();
            reevaluate();
        }));
        if (i == item_) continue;
        if (MixerPanelAttached* above = attachedOf(i))
            hooks_.push_back(connect(above, &MixerPanelAttached::isMixerPanelChanged, this,
                                     &MixerPanelAttached::reevaluate));
    }
}

void MixerPanelAttached::reevaluate() {
    // An own value wins, even false; otherwise the search starts at the parent.
    const bool now = own_ ? *own_ : item_ ? MixerPanel::isMixerPanel(item_->parentItem()) : false;
    if (now == value_) return;
    value_ = now;
    emit isMixerPanelChanged();
}

bool MixerPanel::isMixerPanel(const QQuickItem* item) {
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (MixerPanelAttached* a = attachedOf(i); a && a->isSet()) return a->isMixerPanel();
    return false;
}

QString KitText::percent(double level) {
    return QString::fromStdString(percentText(level));
}

} // namespace ui
