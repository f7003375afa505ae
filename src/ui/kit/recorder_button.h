// The shortcut recorder's button (ShortcutRecorder.qml gives it its accessible name): a small field that
// records one global key combination. A click starts recording ("按下组合键…"); while it records, a key press
// with command, option or control records that combination, Delete or forward delete clears it, Esc ends
// without a change, a key with shift alone (or a key the key table lacks) beeps and goes on recording, a
// modifier pressed alone is ignored, and any click ends recording and goes through (a click on the recorder
// itself therefore starts a new recording). It never stores what it records: it reports it and shows whatever
// shortcut it is given. Its colours are the look's (accent, its surface, the border, a subdued fill,
// secondary text) for its state, resolved for the window it is in (that window's own appearance, else the
// application's) and resolved again on every change of theme, appearance or contrast, shown or not. Main
// thread.
#pragma once

#include "platform/qt/event_monitors.h"
#include "settings/shortcut.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class RecorderButton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY titleChanged)

  public:
    explicit RecorderButton(QQuickItem* parent = nullptr);
    ~RecorderButton() override;

    // The shown shortcut (the owner passes it back after a change).
    void setShortcut(std::optional<Shortcut> shortcut);
    const std::optional<Shortcut>& shortcut() const { return current_; }
    // Called with a new combination, or with none to clear.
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

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    platform::qt::MonitorAnswer handle(QInputEvent& event);
    void updateTitle();
    // Resolves the state's colours for the current theme and this item's window (or the one it moves to).
    void updateAppearance();
    void applyAppearance(const QQuickWindow* window);

    QFont font_;
    Colors colors_;
    std::optional<Shortcut> current_;
    bool recording_ = false;
    std::optional<platform::qt::EventMonitors::MonitorID> monitor_;
};
