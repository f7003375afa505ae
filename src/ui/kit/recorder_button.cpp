/*
 * Runs the button as a small state machine: begin() takes the keyboard and adds an event monitor,
 * handle() judges each event the monitor delivers, and finish() gives both back. A result leaves
 * through report(), which does not touch current_; the shown shortcut changes when the owner calls
 * setShortcut(). The title and the colours both derive from recording_ and current_, so a change
 * to either has to be followed by updateTitle().
 */
#include "ui/kit/recorder_button.h"

#include "platform/qt/key_table.h"
#include "platform/workspace_events.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>

namespace keys = platform::qt::keys;
namespace EventMask = platform::qt::EventMask;
using platform::qt::MonitorAnswer;

namespace {

// The keys the recorder labels itself; the key table labels the rest.
std::optional<QString> recorderLabel(std::uint32_t key) {
    // These are the key codes that keys::virtualKey() returns, so 49 gives "Space". An empty
    // result sends handle() on to the key table.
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

} // namespace

RecorderButton::RecorderButton(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setImplicitSize(120, 24);
    setAntialiasing(true);
    font_ = QFont(ui::PanelThemeAttached::monoFamily());
    font_.setStyleHint(QFont::Monospace);
    font_.setFixedPitch(true);
    font_.setPixelSize(11);
    font_.setWeight(QFont::Medium);
    // The colours follow every change of theme, appearance or contrast, also while the button is hidden,
    // and the window it moves to.
    ui::LookEnvironment::shared().watch(this, [this] { updateAppearance(); });
    // Fills colors_ before the first paint. An item that is not in a scene yet has no window, and
    // itemChange() resolves the colours again when it gets one.
    updateAppearance();
}

// The monitor's callback captures this, so it must be gone before the object is. finish() would
// also emit titleChanged from a button that is being destroyed; keyboard_ is released by its own
// pointer.
RecorderButton::~RecorderButton() {
    if (monitor_) platform::qt::EventMonitors::shared().removeMonitor(*monitor_);
}

void RecorderButton::setShortcut(std::optional<Shortcut> shortcut) {
    // Compared before the move. Setting an equal shortcut refreshes the title but does not emit
    // shortcutChanged, so a binding that writes the same value back is not notified again.
    const bool changed = shortcut != current_;
    current_ = std::move(shortcut);
    updateTitle();
    if (changed) emit shortcutChanged();
}

void RecorderButton::report(std::optional<Shortcut> shortcut) {
    // Finished first: the owner's answer may re-register the hot keys, or remove this button.
    auto change = onChange;
    // Becomes null if change() deletes the button, and recorded is then not emitted. For the same
    // reason the callback runs from a local copy: the onChange member would be destroyed while it
    // was still running.
    QPointer<RecorderButton> self(this);
    finish();
    if (change) change(shortcut);
    if (self) emit self->recorded(ShortcutValue(std::move(shortcut)));
}

QString RecorderButton::title() const {
    if (recording_) return QStringLiteral("按下组合键…");
    if (!current_) return QStringLiteral("点击设置");
    return QString::fromStdString(current_->display());
}

void RecorderButton::updateTitle() {
    // This is also the notify signal of the recording property, so callers set recording_ first.
    emit titleChanged();
    // Needed even though updateAppearance() follows, which repaints only when a colour differs:
    // replacing one shortcut with another changes just the text.
    update();
    updateAppearance();
}

void RecorderButton::updateAppearance() {
    applyAppearance(window());
}

void RecorderButton::applyAppearance(const QQuickWindow* in) {
    const ui::LookEnvironment& e = ui::LookEnvironment::shared();
    const AppearanceTheme theme = e.theme();
    const bool dark = e.isDark(in);
    const bool contrast = e.increaseContrast();
    const auto color = [&](ThemeColor member, double opacity = 1) {
        return ui::toQColor(PanelTheme::color(member, theme, dark, contrast), opacity);
    };
    Colors next;
    // Recording is tested first, so a button that already has a shortcut shows the full accent
    // border while a new one is being made, not the half-transparent one.
    if (recording_) {
        next = {color(ThemeColor::accentSurface), color(ThemeColor::accent), color(ThemeColor::accent)};
    } else if (current_) {
        next = {color(ThemeColor::accentSurface), color(ThemeColor::border, 0.5), color(ThemeColor::accent)};
    } else {
        next = {color(ThemeColor::subdued, 0.45), color(ThemeColor::border, 0.5),
                color(ThemeColor::textSecondary)};
    }
    if (next == colors_) return;
    colors_ = next;
    update();
}

void RecorderButton::begin() {
    // Drops a recording still in progress; otherwise monitor_ would be overwritten and the earlier
    // monitor could no longer be removed.
    finish();
    recording_ = true;
    keyboard_ = std::make_unique<platform::qt::HotKeyRecording>();
    updateTitle();
    monitor_ = platform::qt::EventMonitors::shared().addLocalMonitor(
        EventMask::keyDown | EventMask::leftMouseDown,
        [this](QInputEvent& event, QWindow*) { return handle(event); });
}

// Can be called when nothing is being recorded: the resets then do nothing, but titleChanged is
// still emitted.
void RecorderButton::finish() {
    if (monitor_) platform::qt::EventMonitors::shared().removeMonitor(*monitor_);
    monitor_.reset();
    keyboard_.reset();
    recording_ = false;
    updateTitle();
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
    // Empty when the key table has no code for the key. An empty optional equals no value, so the
    // Escape and Delete tests fail and the key reaches the beep below.
    const auto code = keys::virtualKey(key.key());
    if (code == keys::kEscape) {
        finish();
        return MonitorAnswer::consume;
    }
    // Tested before the modifiers, so Delete clears the shortcut even with command held and can
    // never be recorded itself.
    if (code == keys::kDelete || code == keys::kForwardDelete) {
        report(std::nullopt);
        return MonitorAnswer::consume;
    }
    const std::uint32_t mask = keys::carbonModifiers(key.modifiers());
    // Only these three bits qualify a combination, but the whole mask is recorded. Shift+M leaves
    // none of them and beeps; Shift+Command+M passes.
    if (!code || !(mask & (keys::commandMask | keys::optionMask | keys::controlMask))) {
        platform::workspace::beep();
        return MonitorAnswer::consume;
    }
    // The first source that knows the code wins. Code 49 becomes "Space" without asking the key
    // table, and a code that none of them knows, say 200, becomes "Key 200".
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
    // The owner may delete the button during this call, so no member is used after it.
    report(Shortcut{*code, mask, label.toStdString()});
    return MonitorAnswer::consume;
}

void RecorderButton::mousePressEvent(QMouseEvent* event) {
    // An ignored press would not make this item the mouse grabber, and the release that starts
    // recording would not arrive.
    event->accept();
}

void RecorderButton::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the button before letting go cancels the click.
    if (contains(event->position())) begin();
    event->accept();
}

void RecorderButton::itemChange(ItemChange change, const ItemChangeData& value) {
    // ItemChangeData is a union, and its window member is valid only for this kind of change.
    if (change == ItemSceneChange) {
        // Leaving its window ends a recording; another window may have another appearance.
        if (!value.window && recording_) finish();
        applyAppearance(value.window);
    }
    QQuickPaintedItem::itemChange(change, value);
}

void RecorderButton::paint(QPainter* painter) {
    // The border is stroked inside the shape.
    const double inset = kBorderWidth / 2;
    const QRectF bounds = boundingRect().adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    // The path runs along the middle of the stroke: a width of 0.5 gives an inset of 0.25 and a
    // radius of 7.75, so the outer edge of the border has the full radius of 8.
    path.addRoundedRect(bounds, kCornerRadius - inset, kCornerRadius - inset);
    painter->fillPath(path, colors_.background);
    painter->setPen(QPen(colors_.border, kBorderWidth));
    painter->drawPath(path);
    painter->setFont(font_);
    painter->setPen(colors_.text);
    painter->drawText(boundingRect(), Qt::AlignCenter, title());
}
