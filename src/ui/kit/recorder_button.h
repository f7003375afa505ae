// The shortcut recorder's button (ShortcutRecorder.qml gives it its accessible name): a small field that
// records one global key combination. A click starts recording ("按下组合键…"); while it records, a key press
// with command, option or control records that combination, Delete or forward delete clears it, Esc ends
// without a change, a key with shift alone (or a key the key table lacks) beeps and goes on recording, a
// modifier pressed alone is ignored, and any click ends recording and goes through (a click on the recorder
// itself therefore starts a new recording). It never stores what it records: it reports it and shows whatever
// shortcut it is given. Its colours are the look's (accent, its surface, the border, a subdued fill,
// secondary text) for its state, resolved for the window it is in (that window's own appearance, else the
// application's) and resolved again on every change of theme, appearance or contrast, shown or not. Main
// thread. While it records it holds the keyboard (platform::qt::HotKeyRecording): registered hot keys do
// not fire, so their combinations are recorded too. In QML it shows `shortcut` and reports through
// recorded(shortcut), a none value for clearing.
#pragma once

#include "platform/qt/event_monitors.h"
#include "platform/qt/hotkey_keyboard.h"
#include "settings/shortcut.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// A shortcut, or none, as QML carries it.
class ShortcutValue {
    Q_GADGET
    QML_VALUE_TYPE(shortcutValue)
    Q_PROPERTY(bool present READ present CONSTANT)
    Q_PROPERTY(int key READ key CONSTANT)
    Q_PROPERTY(int modifiers READ modifiers CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    // "⌥⌘M"; empty for none.
    Q_PROPERTY(QString display READ display CONSTANT)

  public:
    ShortcutValue() = default;
    explicit ShortcutValue(std::optional<Shortcut> shortcut) : shortcut_(std::move(shortcut)) {}
    const std::optional<Shortcut>& shortcut() const { return shortcut_; }
    bool present() const { return shortcut_.has_value(); }
    int key() const { return shortcut_ ? static_cast<int>(shortcut_->key) : 0; }
    int modifiers() const { return shortcut_ ? static_cast<int>(shortcut_->modifiers) : 0; }
    QString label() const { return shortcut_ ? QString::fromStdString(shortcut_->label) : QString(); }
    QString display() const { return shortcut_ ? QString::fromStdString(shortcut_->display()) : QString(); }
    bool operator==(const ShortcutValue& other) const { return shortcut_ == other.shortcut_; }

  private:
    std::optional<Shortcut> shortcut_;
};

class RecorderButton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY titleChanged)
    Q_PROPERTY(ShortcutValue shortcut READ shortcutValue WRITE setShortcutValue NOTIFY shortcutChanged)

  public:
    explicit RecorderButton(QQuickItem* parent = nullptr);
    ~RecorderButton() override;

    // The shown shortcut (the owner passes it back after a change).
    void setShortcut(std::optional<Shortcut> shortcut);
    const std::optional<Shortcut>& shortcut() const { return current_; }
    ShortcutValue shortcutValue() const { return ShortcutValue(current_); }
    void setShortcutValue(const ShortcutValue& value) { setShortcut(value.shortcut()); }
    // Called with a new combination, or with none to clear (then recorded is emitted with the same).
    std::function<void(std::optional<Shortcut>)> onChange;

    QString title() const;
    bool recording() const { return recording_; }

    // The colours last applied: background, border, text.
    struct Colors {
        QColor background;
        QColor border;
        QColor text;
        bool operator==(const Colors&) const = default;
    };
    const Colors& colors() const { return colors_; }
    // The title's font: the monospaced interface font, 11 points, medium.
    const QFont& font() const { return font_; }
    static constexpr double kCornerRadius = 8;
    static constexpr double kBorderWidth = 0.5;

    // The click's action.
    void begin();
    void finish();

    void paint(QPainter* painter) override;

  signals:
    void titleChanged();
    void shortcutChanged();
    void recorded(ShortcutValue shortcut);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    platform::qt::MonitorAnswer handle(QInputEvent& event);
    void updateTitle();
    void report(std::optional<Shortcut> shortcut);
    // Resolves the state's colours for the current theme and this item's window (or the one it moves to).
    void updateAppearance();
    void applyAppearance(const QQuickWindow* window);

    QFont font_;
    Colors colors_;
    std::optional<Shortcut> current_;
    bool recording_ = false;
    std::optional<platform::qt::EventMonitors::MonitorID> monitor_;
    std::unique_ptr<platform::qt::HotKeyRecording> keyboard_;
};
