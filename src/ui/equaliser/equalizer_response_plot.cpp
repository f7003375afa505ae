/*
 * Paints the response graph's grid and level curve as a Qt Quick item. The setters store new
 * values, notify and request a repaint; paint() then reads the values, the size and the current
 * colours afresh, so nothing drawn is cached here.
 */
#include "ui/equaliser/equalizer_response_plot.h"

#include "ui/equaliser/equalizer_response.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>

namespace ui {
namespace {
constexpr double kGridWidth = 0.5;
constexpr double kGridDash = 3; // points on, points off
constexpr double kCurveWidth = 2;
} // namespace

EqualizerResponsePlot::EqualizerResponsePlot(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // paint() looks its colours up itself, so a change of look needs only a repaint.
    LookEnvironment::shared().watch(this, [this] { update(); });
}

void EqualizerResponsePlot::setValues(const QList<double>& values) {
    // Equal values stop here, so a binding that writes the same list again causes neither a signal
    // nor a repaint.
    if (values == values_) return;
    values_ = values;
    emit valuesChanged();
    update();
}

void EqualizerResponsePlot::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
    update();
}

void EqualizerResponsePlot::paint(QPainter* painter) {
    const LookEnvironment& look = LookEnvironment::shared();
    const QQuickWindow* in = window();
    const double w = width(), h = height();
    painter->setRenderHint(QPainter::Antialiasing);

    QPen grid(toQColor(look.color(ThemeColor::border, in), 0.65), kGridWidth, Qt::SolidLine, Qt::FlatCap,
              Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, and a pen thinner than 1 as 1.
    const double unit = std::max(kGridWidth, 1.0);
    grid.setDashPattern({kGridDash / unit, kGridDash / unit});
    painter->setPen(grid);
    for (double f : EqualizerResponse::gridFractions)
        painter->drawLine(QPointF(0, f * h), QPointF(w, f * h));

    // A single value would make last 0 and the x position 0 / 0. The grid is already drawn, so an
    // empty graph still shows it.
    if (values_.size() < 2) return;
    QPainterPath curve;
    const double last = double(values_.size() - 1);
    for (qsizetype i = 0; i < values_.size(); ++i) {
        // Spacing follows the actual count: 241 values across 480 points lie 2 apart, the last on
        // the right edge.
        const QPointF p(w * double(i) / last, EqualizerResponse::y(values_[i], h));
        if (i == 0)
            curve.moveTo(p);
        else
            curve.lineTo(p);
    }
    painter->setPen(QPen(toQColor(look.color(active_ ? ThemeColor::accent : ThemeColor::textSecondary, in)),
                         kCurveWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    // With a brush set, drawPath would also fill the area enclosed by the open curve.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(curve);
}

} // namespace ui
