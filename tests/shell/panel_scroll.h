// Brings an item of the running panel into view: its scroll column moves the least that shows the item
// (its top when it is taller than the column), so real clicks can reach rows below the fold.
#pragma once

#include "support/qt_scene.h"

#include <QQuickItem>
#include <algorithm>

namespace shelltest {

inline void revealInPanel(QQuickItem* root, QQuickItem* item) {
    QQuickItem* scroll = root && item ? support::findItem(root, "panelScroll") : nullptr;
    if (!scroll) return;
    auto* content = scroll->property("contentItem").value<QQuickItem*>();
    if (!content || !content->isAncestorOf(item)) return;
    const double top = item->mapToItem(content, QPointF(0, 0)).y();
    const double bottom = top + item->height();
    double y = scroll->property("contentY").toDouble();
    if (bottom > y + scroll->height()) y = bottom - scroll->height();
    y = std::max(0.0, std::min(y, top));
    scroll->setProperty("contentY", y);
}

} // namespace shelltest
