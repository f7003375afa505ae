/*
 * Paints a rounded, gradient-filled panel from five stored properties: each setter keeps its value
 * and calls changed(), which signals and schedules the repaint in which paint() reads them all.
 */
#include "ui/look/panel_gradient_fill.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {

PanelGradientFill::PanelGradientFill(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PanelGradientFill::changed() {
    emit fillChanged();
    update();
}

void PanelGradientFill::setStartColor(const QColor& color) {
    // An equal value ends here, so a binding that writes the same colour again causes neither a
    // signal nor a repaint.
    if (color == start_) return;
    start_ = color;
    changed();
}

void PanelGradientFill::setEndColor(const QColor& color) {
    if (color == end_) return;
    end_ = color;
    changed();
}

void PanelGradientFill::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    changed();
}

void PanelGradientFill::setBorderColor(const QColor& color) {
    if (color == border_) return;
    border_ = color;
    changed();
}

void PanelGradientFill::setBorderWidth(double width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    changed();
}

void PanelGradientFill::paint(QPainter* painter) {
    const QRectF bounds(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius_, radius_);
    painter->fillPath(shape, gradient);
    if (borderWidth_ <= 0 || border_.alpha() == 0) return;
    // Inside the edge: the stroke's centre line is inset by half its width.
    const double inset = borderWidth_ / 2;
    // With radius 10 and border 4 the inset is 2 and the centre line's radius 8, so the stroke's
    // outer edge has radius 10 and follows the fill. A border of 30 would give -5, held at 0.
    const double r = std::max(0.0, radius_ - inset);
    painter->setPen(QPen(border_, borderWidth_));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), r, r);
}

} // namespace ui
