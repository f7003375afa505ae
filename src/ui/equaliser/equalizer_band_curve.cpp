/*
 * Paints a smooth curve through the knobs of a set of band sliders. The sliders are given directly
 * or gathered from the item tree under a source, and follow then connects to what can move their
 * knobs. Those signals only ask for a repaint; paint works out the knob centres afresh, so no
 * position is stored that could go stale.
 */
#include "ui/equaliser/equalizer_band_curve.h"

#include "ui/equaliser/equalizer_band_slider.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <functional>

namespace ui {

EqualizerBandCurve::EqualizerBandCurve(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    LookEnvironment::shared().watch(this, [this] { update(); });
    // The points are in the curve's own coordinates, so moving the curve shifts the knobs relative
    // to it.
    connect(this, &QQuickItem::xChanged, this, [this] { update(); });
    connect(this, &QQuickItem::yChanged, this, [this] { update(); });
}

QList<QQuickItem*> EqualizerBandCurve::sliders() const {
    QList<QQuickItem*> out;
    for (const auto& s : sliders_)
        out.push_back(s.data());
    return out;
}

void EqualizerBandCurve::setSliders(const QList<QQuickItem*>& sliders) {
    // The order counts, since the curve joins the sliders in list order: the same sliders in
    // another order are a change.
    if (sliders == this->sliders()) return;
    sliders_.assign(sliders.begin(), sliders.end());
    follow();
    emit slidersChanged();
    update();
}

void EqualizerBandCurve::setSource(QQuickItem* source) {
    if (source == source_) return;
    source_ = source;
    gather();
    emit sourceChanged();
}

// Walks the tree depth-first in child order, which becomes the order of the points: a row with
// columns holding s1 and s2 gives s1, s2. It runs again whenever a visited item's children change,
// so the old connections are dropped first or they would pile up.
void EqualizerBandCurve::gather() {
    for (const auto& c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    // Without a source the current sliders stay, so a list given through setSliders is not
    // cleared.
    if (!source_) return;
    std::vector<QPointer<QQuickItem>> found;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // A column that gains or loses its slider, or a row that gains or loses a column.
        sourceConnections_.push_back(connect(item, &QQuickItem::childrenChanged, this, [this] { gather(); }));
        for (QQuickItem* child : item->childItems()) {
            if (qobject_cast<EqualizerBandSlider*>(child))
                found.emplace_back(child);
            else
                walk(child);
        }
    };
    walk(source_.data());
    if (found == sliders_) return;
    sliders_ = std::move(found);
    // Must come after the new list is in place, because follow connects to what sliders_ holds.
    follow();
    emit slidersChanged();
    update();
}

void EqualizerBandCurve::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
    update();
}

void EqualizerBandCurve::follow() {
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    const auto redraw = [this] { update(); };
    for (const auto& slider : sliders_) {
        if (!slider) continue;
        if (auto* band = qobject_cast<EqualizerBandSlider*>(slider.data()))
            connections_.push_back(connect(band, &EqualizerBandSlider::valueChanged, this, redraw));
        // By the time of the repaint the QPointer is null and points leaves the slider out, so the
        // curve closes over the gap.
        connections_.push_back(connect(slider.data(), &QObject::destroyed, this, redraw));
        // The knob moves with the slider and with every item that carries it (a column in a row).
        for (QQuickItem* item = slider.data(); item && item != parentItem(); item = item->parentItem()) {
            // Climbs from the slider to just below the curve's parent. A move of that parent
            // carries curve and sliders alike and needs no repaint; if it is not an ancestor of
            // the slider, the climb ends at the root.
            connections_.push_back(connect(item, &QQuickItem::xChanged, this, redraw));
            connections_.push_back(connect(item, &QQuickItem::yChanged, this, redraw));
            connections_.push_back(connect(item, &QQuickItem::widthChanged, this, redraw));
            connections_.push_back(connect(item, &QQuickItem::heightChanged, this, redraw));
        }
    }
}

std::vector<CurvePoint> EqualizerBandCurve::points() const {
    std::vector<CurvePoint> out;
    for (const auto& slider : sliders_) {
        // Skips destroyed sliders and those in another window, whose positions have no common
        // scene to be mapped through.
        if (!slider || slider->window() != window()) continue;
        const auto* band = qobject_cast<const EqualizerBandSlider*>(slider.data());
        if (!band) continue;
        const QRectF r = slider->mapRectToItem(this, QRectF(0, 0, slider->width(), slider->height()));
        out.push_back(BandCurvePath::knobCentre(band->value(), r.x(), r.y(), r.width(), r.height()));
    }
    return out;
}

void EqualizerBandCurve::paint(QPainter* painter) {
    const BandCurvePath path = BandCurvePath::make(points());
    if (!path.start || path.segments.empty()) return;
    QPainterPath curve(QPointF(path.start->x, path.start->y));
    for (const auto& s : path.segments)
        curve.cubicTo(QPointF(s.control1.x, s.control1.y), QPointF(s.control2.x, s.control2.y),
                      QPointF(s.to.x, s.to.y));
    // The colours are read at each paint, so the watch set up in the constructor only has to call
    // update when the look changes.
    const LookEnvironment& look = LookEnvironment::shared();
    const QColor colour = active_ ? toQColor(look.color(ThemeColor::accent, window()), 0.8)
                                  : toQColor(look.color(ThemeColor::textSecondary, window()), 0.5);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(curve);
}

} // namespace ui
