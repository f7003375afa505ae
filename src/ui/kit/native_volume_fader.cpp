/*
 * Paints a horizontal fader and turns mouse, key and accessibility input into levels from 0 to 1.
 * Input ends in change, which drops tiny moves, shows the new level and then emits committed.
 * Values from the owner enter through setValue and updateLevel, which never commit, so the two
 * directions cannot feed each other in a loop. The presence of `grabOffset_` marks a drag, and
 * track, knobCentre and thumb give painting and hit testing the same geometry.
 */
#include "ui/kit/native_volume_fader.h"

#include "ui/kit/item_slider_accessible.h"
#include "ui/kit/kit_text.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QtQml/qqml.h>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double kTrackInset = 10;
constexpr double kTrackHeight = 6;
constexpr double kCommitThreshold = 0.000001;

double clampLevel(double level) {
    // The finite test comes first because std::clamp would let NaN through.
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

// The fader as assistive technologies meet it: a slider with the label as name, the value text as value,
// and increase and decrease by one whole percent.
class FaderAccessible final : public ItemSliderAccessible {
  public:
    explicit FaderAccessible(NativeVolumeFader* fader) : ItemSliderAccessible(fader) {}

    NativeVolumeFader* fader() const { return static_cast<NativeVolumeFader*>(object()); }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return fader()->label();
        case QAccessible::Value:
            return fader()->valueText();
        case QAccessible::Help:
            return fader()->toolTip();
        default:
            return {};
        }
    }
    QVariant currentValue() const override { return fader()->level(); }
    // Goes through change, so a value set by a client is clamped, committed and ignored when
    // disabled, like other input.
    void setCurrentValue(const QVariant& value) override { fader()->change(value.toDouble()); }
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.01; }

  protected:
    void increase() override { fader()->increment(); }
    void decrease() override { fader()->decrement(); }
};

} // namespace

NativeVolumeFader::NativeVolumeFader(QQuickItem* parent) : QQuickPaintedItem(parent) {
    installAccessibleFactory<NativeVolumeFader, FaderAccessible>();
    setAntialiasing(true);
    setImplicitSize(150, 28);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    connect(this, &QQuickItem::enabledChanged, this, [this] {
        emit stateChanged();
        update();
    });
    connect(this, &QQuickItem::activeFocusChanged, this, [this] { update(); });
    // The level is already 0, but this call builds the first value text and tooltip.
    updateLevel(0);
}

NativeVolumeFader::~NativeVolumeFader() = default;

PanelThemeAttached* NativeVolumeFader::theme() {
    if (!theme_) {
        // Looked up on first use and connected once; the pointer is kept, so later paints add no
        // further connections.
        theme_ = qobject_cast<PanelThemeAttached*>(qmlAttachedPropertiesObject<PanelThemeQml>(this, true));
        if (theme_) connect(theme_, &PanelThemeAttached::changed, this, [this] { update(); });
    }
    return theme_;
}

void NativeVolumeFader::setValue(double value) {
    // NaN never equals itself; treat all non-finite values alike.
    const bool same = value == value_ || (!std::isfinite(value) && !std::isfinite(value_));
    value_ = value;
    if (!same) emit valueChanged();
    // Runs even for an unchanged value, so the owner can take a user change back: with `value` at
    // 0.4 and the knob dragged to 0.6, writing 0.4 again returns the knob to 0.4 without
    // valueChanged.
    updateLevel(value);
}

void NativeVolumeFader::setDarkCard(bool dark) {
    if (dark == darkCard_) return;
    darkCard_ = dark;
    emit darkCardChanged();
    update();
}

void NativeVolumeFader::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    emit mutedChanged();
    // The level stays the same; this call rebuilds the text, which depends on the mute state.
    updateLevel(level_);
}

void NativeVolumeFader::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    emit labelChanged();
    announceNameChange(this);
}

double NativeVolumeFader::knobRadius() const {
    // Tests whether an offset is present, not its size, so a grab at offset 0 also enlarges the
    // knob.
    return isEnabled() && (hovering_ || grabOffset_) ? 8 : 7;
}

QRectF NativeVolumeFader::track() const {
    // The minimum width of 1 keeps dragTo from dividing by zero in a very narrow item. An item 150
    // wide has a track from 10 to 140.
    return {kTrackInset, height() / 2 - kTrackHeight / 2, std::max(width() - 2 * kTrackInset, 1.0),
            kTrackHeight};
}

QPointF NativeVolumeFader::knobCentre() const {
    const QRectF t = track();
    return {t.x() + level_ * t.width(), height() / 2};
}

QRectF NativeVolumeFader::thumb() const {
    const double r = knobRadius();
    const QPointF c = knobCentre();
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

void NativeVolumeFader::updateLevel(double level) {
    const double shown = clampLevel(level);
    if (shown != level_) {
        level_ = shown;
        emit levelChanged();
    }
    const QString text = QString::fromStdString(faderValueText(shown, muted_));
    // The text holds whole percents, so a move from 0.421 to 0.424 changes the level but announces
    // nothing.
    if (text != valueText_) {
        valueText_ = text;
        toolTip_ = QString::fromStdString(faderToolTip(text.toStdString()));
        emit valueTextChanged();
        announceValueChange(this, shown);
    }
    update();
}

void NativeVolumeFader::change(double level) {
    if (!isEnabled()) return;
    const double next = clampLevel(level);
    // Compares with the displayed level, not `value`, so pushing against either end commits
    // nothing.
    if (std::abs(next - level_) <= kCommitThreshold) return;
    level_ = next;
    // Emitted here because updateLevel, called next by commitValue, finds `level_` already equal
    // and stays silent.
    emit levelChanged();
    commitValue();
}

void NativeVolumeFader::commitValue() {
    if (!isEnabled()) return;
    // The text is brought up to date before committed goes out, so an owner that answers at once
    // by writing `value` has the last word.
    updateLevel(level_);
    emit committed(level_);
}

void NativeVolumeFader::stepBy(int percentSteps) {
    // Steps start from the rounded percent and so land on whole ones: 0.426 counts as 43, and one
    // step up gives 0.44.
    const double percent = static_cast<double>(wholePercent(level_));
    change((percent + percentSteps) / 100);
}

bool NativeVolumeFader::increment() {
    if (!isEnabled()) return false;
    stepBy(1);
    return true;
}

bool NativeVolumeFader::decrement() {
    if (!isEnabled()) return false;
    stepBy(-1);
    return true;
}

void NativeVolumeFader::dragTo(double x) {
    const QRectF t = track();
    // Needs `grabOffset_` to be set. With width 150 and level 0.5 the knob is at 75; grabbed at
    // 78, the offset is 3, and moving to 91 gives (91 - 3 - 10) / 130 = 0.6.
    change((x - *grabOffset_ - t.x()) / t.width());
}

void NativeVolumeFader::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || !window()) {
        event->ignore();
        return;
    }
    event->accept();
    forceActiveFocus(Qt::MouseFocusReason);
    // Keeps a surrounding flickable from taking over the mouse in the middle of a drag.
    setKeepMouseGrab(true);
    const QPointF at = event->position();
    if (thumb().contains(at)) {
        // Remembering where the knob was held stops it from jumping under the pointer, so a press
        // on it alone changes no level.
        grabOffset_ = at.x() - knobCentre().x();
        emit stateChanged();
        update();
        return;
    }
    // A press elsewhere brings the knob's centre to the pointer. The offset must be set before
    // dragTo reads it.
    grabOffset_ = 0.0;
    emit stateChanged();
    dragTo(at.x());
    update();
}

void NativeVolumeFader::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_) {
        event->ignore();
        return;
    }
    event->accept();
    dragTo(event->position().x());
}

void NativeVolumeFader::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    endGrab();
}

void NativeVolumeFader::mouseUngrabEvent() {
    // Losing the grab ends the drag just as a release does; if both arrive, the second finds no
    // offset and signals nothing.
    endGrab();
}

void NativeVolumeFader::endGrab() {
    setKeepMouseGrab(false);
    if (!grabOffset_) return;
    grabOffset_.reset();
    emit stateChanged();
    update();
}

void NativeVolumeFader::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    emit stateChanged();
    update();
}

void NativeVolumeFader::hoverEnterEvent(QHoverEvent*) {
    setHovering(true);
}

void NativeVolumeFader::hoverLeaveEvent(QHoverEvent*) {
    setHovering(false);
}

void NativeVolumeFader::keyPressEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        event->accept(); // swallowed
        return;
    }
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 5 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepBy(-step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        stepBy(step);
        break;
    default:
        // Other keys are left for the items above to handle.
        event->ignore();
        return;
    }
    event->accept();
}

void NativeVolumeFader::wheelEvent(QWheelEvent* event) {
    event->ignore(); // the list under the fader scrolls
}

void NativeVolumeFader::itemChange(ItemChange change, const ItemChangeData& data) {
    // Once the item leaves its window, no release or hover leave can be counted on, so drag and
    // hover are cleared here.
    if (change == ItemSceneChange && !data.window) {
        grabOffset_.reset();
        hovering_ = false;
        emit stateChanged();
        update();
    }
    QQuickPaintedItem::itemChange(change, data);
}

void NativeVolumeFader::paint(QPainter* painter) {
    PanelThemeAttached* t = theme();
    const QColor textPrimary = t ? t->textPrimary() : QColor(Qt::black);
    const QColor base = darkCard_ ? QColor(Qt::white) : textPrimary;
    const QColor accent = t ? (darkCard_ ? t->outputSecondary() : t->accent()) : QColor(Qt::blue);
    // Disabled outranks muted, and muted outranks the accent colour.
    const QColor fill = !isEnabled() ? withAlpha(base, 0.2) : muted_ ? withAlpha(base, 0.4) : accent;

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF tr = track();
    painter->setBrush(withAlpha(base, darkCard_ ? 0.2 : 0.14));
    painter->drawRoundedRect(tr, 3, 3);
    const QPointF c = knobCentre();
    painter->setBrush(fill);
    // The fill stops at the knob's centre, and the knob drawn later covers its end.
    painter->drawRoundedRect(QRectF(tr.x(), tr.y(), c.x() - tr.x(), tr.height()), 3, 3);

    if (hasActiveFocus() && t) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(withAlpha(t->accent(), 0.5), 2));
        painter->drawRoundedRect(boundingRect().adjusted(2, 3, -2, -3), 11, 11);
        painter->setPen(Qt::NoPen);
    }

    // The knob's shadow: blur radius 2, 0.8 down, black at 0.23, as a soft radial fall-off.
    const QRectF knob = thumb();
    const double r = knobRadius();
    const QPointF shadowCentre(c.x(), c.y() + 0.8);
    QRadialGradient shadow(shadowCentre, r + 2);
    // The shadow keeps full strength out to r - 2 and fades to nothing at r + 2; for a radius of 8
    // the fade starts at 6 / 10 = 0.6 of the gradient.
    const double inner = std::max(0.0, (r - 2) / (r + 2));
    shadow.setColorAt(0, QColor(0, 0, 0, 59));
    shadow.setColorAt(inner, QColor(0, 0, 0, 59));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter->setBrush(shadow);
    painter->drawEllipse(shadowCentre, r + 2, r + 2);

    painter->setBrush(QColor(255, 255, 255, isEnabled() ? 255 : 153));
    painter->drawEllipse(knob);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 46), 0.5));
    painter->drawEllipse(knob);
}

} // namespace ui
