// A rounded rectangle filled with a two-stop linear gradient from its top-leading to its bottom-trailing
// corner, with an optional border stroked inside the edge: the shape of mixerOutputGradient, which a
// Rectangle's vertical or horizontal gradient cannot draw. Painted, so it shows on the software renderer.
// Main thread.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ui {

class PanelGradientFill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY fillChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY fillChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY fillChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY fillChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY fillChanged)

  public:
    explicit PanelGradientFill(QQuickItem* parent = nullptr);

    QColor startColor() const { return start_; }
    void setStartColor(const QColor& color);
    QColor endColor() const { return end_; }
    void setEndColor(const QColor& color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    QColor borderColor() const { return border_; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);

    void paint(QPainter* painter) override;

  signals:
    void fillChanged();

  private:
    void changed();
    QColor start_ = Qt::black;
    QColor end_ = Qt::black;
    double radius_ = 0;
    QColor border_ = Qt::transparent;
    double borderWidth_ = 0;
};

} // namespace ui
