// The volume fader's own item: drawing, mouse, keys and accessibility are all its own. It is controlled:
// `value` is what the owner shows (the model's level); a user change moves the displayed level and emits
// committed(level), and the owner's one model operation brings the new value back through `value`.
// Wheel events are never taken, so a list scrolls over a fader. Main thread.
#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace ui {

class PanelThemeAttached;

class NativeVolumeFader : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // The level from outside, shown through updateLevel (clamped; not finite counts as 0).
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    // The displayed level, 0...1.
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool darkCard READ darkCard WRITE setDarkCard NOTIFY darkCardChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    // The spoken value ("42%", "已静音，42%") and the tooltip, replaced only when the text changes.
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY valueTextChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY stateChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY stateChanged)
    Q_PROPERTY(double knobRadius READ knobRadius NOTIFY stateChanged)

  public:
    explicit NativeVolumeFader(QQuickItem* parent = nullptr);
    ~NativeVolumeFader() override;

    double value() const { return value_; }
    void setValue(double value);
    double level() const { return level_; }
    bool darkCard() const { return darkCard_; }
    void setDarkCard(bool dark);
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    QString label() const { return label_; }
    void setLabel(const QString& label);
    QString valueText() const { return valueText_; }
    QString toolTip() const { return toolTip_; }
    bool hovering() const { return hovering_; }
    bool dragging() const { return grabOffset_.has_value(); }
    double knobRadius() const;

    // Geometry in the item's coordinates.
    QRectF track() const;
    QPointF knobCentre() const;
    QRectF thumb() const;

    // Shows a level that came from outside.
    void updateLevel(double level);
    // The one path by which user input changes the level: nothing when disabled; commits when the change
    // exceeds 0.000001.
    void change(double level);
    // Accessibility actions: ±1 whole percent, as the arrow keys without Shift; false when disabled.
    bool increment();
    bool decrement();

    void paint(QPainter* painter) override;

  signals:
    void valueChanged();
    void levelChanged();
    void darkCardChanged();
    void mutedChanged();
    void labelChanged();
    void valueTextChanged();
    void stateChanged();
    // A user change, already shown; the owner writes it to the model.
    void committed(double level);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

  private:
    void commitValue();
    void stepBy(int percentSteps);
    void dragTo(double x);
    void setHovering(bool hovering);
    void endGrab();
    PanelThemeAttached* theme();

    double value_ = 0;
    double level_ = 0;
    bool darkCard_ = false;
    bool muted_ = false;
    QString label_;
    QString valueText_;
    QString toolTip_;
    bool hovering_ = false;
    std::optional<double> grabOffset_;
    mutable QPointer<PanelThemeAttached> theme_;
};

} // namespace ui
