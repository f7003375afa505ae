// The plot area of the frequency-response graph: the dashed grid at +12, 0 and -12 dB and the 2-point
// polyline of the levels (EqualizerResponse), in the accent colour while the equaliser is on, the
// secondary text colour while it is off. Colours from LookEnvironment; no input. Main thread.
#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ui {

class EqualizerResponsePlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // Levels in dB, evenly spaced across the width (the bridge's 241 samples).
    Q_PROPERTY(QList<double> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

  public:
    explicit EqualizerResponsePlot(QQuickItem* parent = nullptr);

    QList<double> values() const { return values_; }
    void setValues(const QList<double>& values);
    bool active() const { return active_; }
    void setActive(bool active);

    void paint(QPainter* painter) override;

  signals:
    void valuesChanged();
    void activeChanged();

  private:
    QList<double> values_;
    bool active_ = false;
};

} // namespace ui
