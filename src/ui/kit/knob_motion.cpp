/*
 * Turns an on/off value into a position, by a jump or by an animation; both write through
 * setPosition. `on` changes at once and the position follows.
 */
#include "ui/kit/knob_motion.h"

namespace ui {

KnobMotion::KnobMotion(QObject* parent) : QObject(parent) {
    animation_.setDuration(130);
    animation_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toDouble()); });
    // `moving` shares this signal and turns false only at the end, after the last tick.
    connect(&animation_, &QAbstractAnimation::finished, this, [this] { emit positionChanged(); });
}

void KnobMotion::setOn(bool on) {
    const bool first = !started_;
    started_ = true;
    // The first call passes even when it repeats the default, and it never animates.
    if (on == on_ && !first) return;
    on_ = on;
    emit onChanged();
    const double target = on ? 1 : 0;
    animation_.stop();
    if (!animated_ || first || creating_) {
        setPosition(target);
        return;
    }
    // Starting from the current position lets a reversal at 0.4 turn back without a jump.
    animation_.setStartValue(position_);
    animation_.setEndValue(target);
    animation_.start();
}

void KnobMotion::setAnimated(bool animated) {
    if (animated == animated_) return;
    animated_ = animated;
    emit animatedChanged();
    if (!animated_ && animation_.state() == QAbstractAnimation::Running) {
        animation_.stop();
        setPosition(on_ ? 1 : 0);
    }
}

void KnobMotion::setPosition(double position) {
    if (position == position_) return;
    position_ = position;
    emit positionChanged();
}

} // namespace ui
