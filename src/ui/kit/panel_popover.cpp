/*
 * Shows declared items on a rounded background in a window of their own, placed next to an anchor.
 * Declared objects are collected at once, but items join the window only when the first show()
 * creates the background frame. From then on, changes of padding, preferred width or the content's
 * implicit size lay the content out again, and an open popover is shown anew at its remembered
 * anchor. Closing by call and dismissal by the transient window send the same signals.
 */
#include "ui/kit/panel_popover.h"

#include "ui/look/appearance_palette.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>

namespace ui {

using platform::qt::MonitorAnswer;

PanelPopover::PanelPopover(QObject* parent) : QObject(parent) {
    transient_.onKey = [this](QKeyEvent& event) {
        // Keys other than Esc are passed on, so that content such as a text field can still be
        // typed in.
        if (event.key() != Qt::Key_Escape) return MonitorAnswer::pass;
        close();
        return MonitorAnswer::consume;
    };
    transient_.onDismiss = [this] {
        emit openChanged();
        emit closed();
    };
}

// Only the visual parent is cleared; QObject ownership stays as it was. Items destroyed earlier
// have become null in content_ and are skipped.
PanelPopover::~PanelPopover() {
    // The content is ours (QML made it); the window goes later.
    for (const QPointer<QQuickItem>& item : content_)
        if (item) item->setParentItem(nullptr);
}

QQmlListProperty<QObject> PanelPopover::data() {
    // The first null is the list's unused data pointer, as the static functions reach the popover
    // through list->object. The last one means that the list offers no clear function.
    return {this, nullptr, &PanelPopover::append, &PanelPopover::count, &PanelPopover::at, nullptr};
}

void PanelPopover::append(QQmlListProperty<QObject>* list, QObject* object) {
    auto* self = static_cast<PanelPopover*>(list->object);
    if (!object) return;
    // Non-visual objects are recorded too, so QML can list them, but only items go on to be laid
    // out.
    self->data_.push_back(object);
    if (auto* item = qobject_cast<QQuickItem*>(object)) self->adopt(item);
}

qsizetype PanelPopover::count(QQmlListProperty<QObject>* list) {
    return static_cast<qsizetype>(static_cast<PanelPopover*>(list->object)->data_.size());
}

QObject* PanelPopover::at(QQmlListProperty<QObject>* list, qsizetype index) {
    return static_cast<PanelPopover*>(list->object)->data_[static_cast<std::size_t>(index)];
}

void PanelPopover::adopt(QQuickItem* item) {
    content_.emplace_back(item);
    // Its size sizes the window.
    for (auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged})
        connect(item, signal, this, &PanelPopover::relayout);
    connect(item, &QQuickItem::visibleChanged, this, &PanelPopover::relayout);
    // An item declared before the first show() has no frame yet; show() attaches it then.
    if (frame_) item->setParentItem(frame_);
}

void PanelPopover::setPadding(double padding) {
    if (padding == padding_) return;
    padding_ = padding;
    relayout();
    emit paddingChanged();
}

void PanelPopover::setPreferredWidth(double width) {
    if (width == preferredWidth_) return;
    preferredWidth_ = width;
    relayout();
    emit preferredWidthChanged();
}

// Items lie on top of each other, so the largest counts and not the sum. With a padding of 12,
// items of 200 x 40 and 150 x 60 give 224 x 84. A preferred width of 300 replaces the 224 and
// includes the padding, leaving 276 for the content.
QSizeF PanelPopover::size() const {
    double width = 0;
    double height = 0;
    for (const QPointer<QQuickItem>& item : content_) {
        if (!item) continue;
        width = std::max(width, item->implicitWidth());
        height = std::max(height, item->implicitHeight());
    }
    width = preferredWidth_ > 0 ? preferredWidth_ : width + 2 * padding_;
    return {std::ceil(width), std::ceil(height + 2 * padding_)};
}

QRectF PanelPopover::placement(const QRectF& anchor, QSizeF size, const QRectF& visible) {
    double top = anchor.bottom() + kGap;
    if (top + size.height() > visible.bottom() - kMargin) {
        const double above = anchor.top() - kGap - size.height();
        // Above when it fits there; else wherever it shows most.
        top = above >= visible.top() + kMargin ? above : visible.bottom() - kMargin - size.height();
    }
    top = std::max(top, visible.top() + kMargin);
    // Centred on the anchor, then pushed inside: a width of 200 over a centre at 120 starts at 20,
    // while over a centre at 50 it would start at -50 and is moved to 6 in a frame starting at 0.
    // The size itself is never reduced.
    double left = anchor.center().x() - size.width() / 2;
    left = std::min(left, visible.right() - kMargin - size.width());
    left = std::max(left, visible.left() + kMargin);
    return {left, top, size.width(), size.height()};
}

platform::qt::Window* PanelPopover::window() {
    return transient_.exists() ? &transient_.window() : nullptr;
}

// Needs frame_, so callers create or check it first. Every item gets the full inner width but
// keeps its own implicit height.
void PanelPopover::layoutContent() {
    const QSizeF s = size();
    frame_->setSize(s);
    for (const QPointer<QQuickItem>& item : content_) {
        if (!item) continue;
        item->setPosition({padding_, padding_});
        item->setSize({s.width() - 2 * padding_, item->implicitHeight()});
    }
}

void PanelPopover::relayout() {
    // Nothing to do before the first show(), which does the layout itself.
    if (!frame_) return;
    layoutContent();
    // Open: at its anchor with its new size.
    if (isOpen() && anchor_) show(anchor_);
}

void PanelPopover::show(QQuickItem* anchor) {
    if (!anchor || !anchor->window()) return;
    anchor_ = anchor;
    platform::qt::Window& w = transient_.window();
    if (!frame_) {
        frame_ = new PopoverBackground(w.quickWindow().contentItem());
        frame_->setObjectName(QStringLiteral("panelPopoverFrame"));
        for (const QPointer<QQuickItem>& item : content_)
            if (item) item->setParentItem(frame_);
    }
    layoutContent();
    const QRectF global(anchor->mapToGlobal(QPointF(0, 0)), anchor->size());
    const QRectF visible =
        TransientWindow::visibleFrameFor(global).value_or(QRectF(global.topLeft(), size()));
    // relayout() also comes through here while the popover is open, and that must not report
    // openChanged() again.
    const bool wasOpen = isOpen();
    transient_.show(anchor->window(), placement(global, size(), visible), true);
    if (!wasOpen) emit openChanged();
}

void PanelPopover::close() {
    if (!isOpen()) return;
    transient_.hide(true);
    emit openChanged();
    emit closed();
}

// ---- PopoverBackground ----

PopoverBackground::PopoverBackground(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    LookEnvironment::shared().watch(this, [this] { update(); });
}

void PopoverBackground::paint(QPainter* painter) {
    // Colours are looked up at each paint for the current window, so a look change needs no more
    // than update().
    const auto color = [this](ThemeColor member) {
        return toQColor(LookEnvironment::shared().color(member, window()));
    };
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half the border width of 0.5, so that the stroke is not clipped at the item's edge.
    shape.addRoundedRect(boundingRect().adjusted(0.25, 0.25, -0.25, -0.25), PanelPopover::kRadius,
                         PanelPopover::kRadius);
    painter->fillPath(shape, color(ThemeColor::background));
    painter->setPen(QPen(color(ThemeColor::border), 0.5));
    painter->drawPath(shape);
}

} // namespace ui
