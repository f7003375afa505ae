#include "ui/kit/recorder_button.h"

#include "platform/qt/key_table.h"
#include "platform/workspace_events.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace keys = platform::qt::keys;
namespace EventMask = platform::qt::EventMask;
using platform::qt::MonitorAnswer;

namespace {

// The keys the recorder labels itself; the key table labels the rest.
std::optional<QString> recorderLabel(std::uint32_t key) {
    switch (key) {
    case 123:
        return QStringLiteral("←");
    case 124:
        return QStringLiteral("→");
    case 125:
        return QStringLiteral("↓");
    case 126:
        return QStringLiteral("↑");
    case 49:
        return QStringLiteral("Space");
    case 36:
        return QStringLiteral("↩");
    case 48:
        return QStringLiteral("⇥");
    default:
        return std::nullopt;
    }
}

// Plain colours until the theme's exist: accent, its surface, the border, a subdued fill, secondary text.
const QColor kAccent(0x0a, 0x84, 0xff);
const QColor kAccentSurface(0x0a, 0x84, 0xff, 0x29);
const QColor kBorder(0x8e, 0x8e, 0x93);
const QColor kSubdued(0xd1, 0xd1, 0xd6);
const QColor kTextSecondary(0x6e, 0x6e, 0x73);

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

RecorderButton::RecorderButton(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setImplicitSize(120, 24);
    setAntialiasing(true);
}

RecorderButton::~RecorderButton() {
    if (monitor_) platform::qt::EventMonitors::shared().removeMonitor(*monitor_);
}

void RecorderButton::setShortcut(std::optional<Shortcut> shortcut) {
    current_ = std::move(shortcut);
    refresh();
}

QString RecorderButton::title() const {
    if (recording_) return QStringLiteral("按下组合键…");
    if (!current_) return QStringLiteral("点击设置");
    return QString::fromStdString(current_->display());
}

RecorderButton::Colors RecorderButton::colors() const {
    if (recording_) return {kAccentSurface, kAccent, kAccent};
    if (current_) return {kAccentSurface, withOpacity(kBorder, 0.5), kAccent};
    return {withOpacity(kSubdued, 0.45), withOpacity(kBorder, 0.5), kTextSecondary};
}

void RecorderButton::refresh() {
    emit titleChanged();
    update();
}

void RecorderButton::begin() {
    finish();
    recording_ = true;
    refresh();
    monitor_ = platform::qt::EventMonitors::shared().addLocalMonitor(
        EventMask::keyDown | EventMask::leftMouseDown,
        [this](QInputEvent& event, QWindow*) { return handle(event); });
}

void RecorderButton::finish() {
    if (monitor_) platform::qt::EventMonitors::shared().removeMonitor(*monitor_);
    monitor_.reset();
    recording_ = false;
    refresh();
}

MonitorAnswer RecorderButton::handle(QInputEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        // Any click ends recording and goes through.
        finish();
        return MonitorAnswer::pass;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    // A modifier pressed on its own is part of a combination still being made.
    if (keys::isModifierKey(key.key())) return MonitorAnswer::consume;
    const auto code = keys::virtualKey(key.key());
    if (code == keys::kEscape) {
        finish();
        return MonitorAnswer::consume;
    }
    if (code == keys::kDelete || code == keys::kForwardDelete) {
        auto change = onChange;
        finish();
        if (change) change(std::nullopt);
        return MonitorAnswer::consume;
    }
    const std::uint32_t mask = keys::carbonModifiers(key.modifiers());
    if (!code || !(mask & (keys::commandMask | keys::optionMask | keys::controlMask))) {
        platform::workspace::beep();
        return MonitorAnswer::consume;
    }
    QString label;
    if (auto named = recorderLabel(*code)) {
        label = *named;
    } else if (auto readable = keys::namedLabel(*code)) {
        label = *readable;
    } else if (auto character = keys::character(*code)) {
        label = *character;
    } else {
        label = QStringLiteral("Key ") + QString::number(*code);
    }
    auto change = onChange;
    finish();
    if (change) change(Shortcut{*code, mask, label.toStdString()});
    return MonitorAnswer::consume;
}

void RecorderButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void RecorderButton::mouseReleaseEvent(QMouseEvent* event) {
    if (contains(event->position())) begin();
    event->accept();
}

void RecorderButton::itemChange(ItemChange change, const ItemChangeData& value) {
    // Leaving its window ends a recording.
    if (change == ItemSceneChange && !value.window && recording_) finish();
    QQuickPaintedItem::itemChange(change, value);
}

void RecorderButton::paint(QPainter* painter) {
    const Colors c = colors();
    const QRectF bounds = boundingRect().adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(bounds, 8, 8);
    painter->fillPath(path, c.background);
    painter->setPen(QPen(c.border, 0.5));
    painter->drawPath(path);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    painter->setPen(c.text);
    painter->drawText(boundingRect(), Qt::AlignCenter, title());
}
