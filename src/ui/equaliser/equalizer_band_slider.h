// The vertical band slider of the equaliser editor: -12...+12 dB in 0.5 dB steps, drawn, tracked and
// stepped by itself. It is controlled: it shows the bound `value` unsnapped and reports each user change as
// moved(value) (snapped), once per press, drag event, release, arrow key or accessibility step, also when
// the value stays (at a limit); the owner's one model call brings the value back. Disabled, it emits
// nothing. Colours come from LookEnvironment for the window it is in. Main thread.
#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ui {

class EqualizerBandSlider : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    // The displayed value: the bound one, or the last user change until the next binding update.
    Q_PROPERTY(double shownValue READ shownValue NOTIFY shownValueChanged)
    // "%+.1f dB" of the displayed value: the spoken value and the tooltip.
    Q_PROPERTY(QString valueText READ valueText NOTIFY shownValueChanged)
    Q_PROPERTY(QString toolTip READ valueText NOTIFY shownValueChanged)

  public:
    explicit EqualizerBandSlider(QQuickItem* parent = nullptr);
    ~EqualizerBandSlider() override;

    double value() const { return value_; }
    void setValue(double value);
    QString label() const { return label_; }
    void setLabel(const QString& label);
    double shownValue() const { return shown_; }
    QString valueText() const;

    // The knob centre's distance from the top edge.
    double knobY() const;
    // Accessibility steps: ±0.5 dB; false (nothing done) when disabled.
    bool increment();
    bool decrement();

    void paint(QPainter* painter) override;

  signals:
    void valueChanged();
    void labelChanged();
    void shownValueChanged();
    // A user change, snapped; the owner writes it.
    void moved(double value);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void show(double value);
    void userChange(double value);
    void moveTo(double y);
    bool adjust(double step);

    double value_ = 0;
    double shown_ = 0;
    QString label_;
    bool tracking_ = false;
};

} // namespace ui
