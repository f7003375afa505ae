// The band curve behind the band sliders: the monotone cubic through the knob centres of the given sliders
// (each slider's bound value in its current geometry, mapped into this item), 1.5 points wide with round
// caps and joins, in the accent colour at 0.8 while the equaliser is on and the secondary text colour at
// 0.5 while it is off. A null entry, or a slider in another scene, is left out. It takes no input and is
// hidden from accessibility. Main thread.
#pragma once

#include "ui/equaliser/equalizer_response.h"

#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace ui {

class EqualizerBandSlider;

class EqualizerBandCurve : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QList<QQuickItem*> sliders READ sliders WRITE setSliders NOTIFY slidersChanged)
    // Instead of `sliders`: every band slider under this item (a band row), in item order, gathered again
    // when its children change.
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

  public:
    explicit EqualizerBandCurve(QQuickItem* parent = nullptr);

    QList<QQuickItem*> sliders() const;
    void setSliders(const QList<QQuickItem*>& sliders);
    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);
    bool active() const { return active_; }
    void setActive(bool active);

    // The knob centres in this item's coordinates, in slider order.
    std::vector<CurvePoint> points() const;

    void paint(QPainter* painter) override;

  signals:
    void slidersChanged();
    void sourceChanged();
    void activeChanged();

  private:
    void follow();
    void gather();

    std::vector<QPointer<QQuickItem>> sliders_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<QMetaObject::Connection> sourceConnections_;
    QPointer<QQuickItem> source_;
    bool active_ = false;
};

} // namespace ui
