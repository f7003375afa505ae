/*
 * Draws a vertical decibel slider and turns pointer, key and accessibility input into value
 * changes. Pointer input goes through moveTo and steps through adjust; both end in userChange,
 * which snaps, shows and reports the value. The bound value enters through setValue instead and is
 * shown as given, without moved. Both ways meet in show, the one place that assigns shown_, and
 * knobY, valueText and the accessible value read shown_ rather than value_.
 */
#include "ui/equaliser/equalizer_band_slider.h"

#include "ui/equaliser/band_slider_geometry.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/kit/item_slider_accessible.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

namespace geometry = BandSliderGeometry;

// The band slider as assistive technologies meet it: a slider named by its label, valued "%+.1f dB", with
// increase and decrease by one step.
class BandSliderAccessible final : public ItemSliderAccessible {
  public:
    explicit BandSliderAccessible(EqualizerBandSlider* slider) : ItemSliderAccessible(slider) {}

    EqualizerBandSlider* slider() const { return static_cast<EqualizerBandSlider*>(object()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return slider()->label();
        if (t == QAccessible::Value || t == QAccessible::Help) return slider()->valueText();
        return {};
    }
    QVariant currentValue() const override { return slider()->shownValue(); }
    void setCurrentValue(const QVariant&) override {} // only steps change it
    QVariant maximumValue() const override { return geometry::limit; }
    QVariant minimumValue() const override { return -geometry::limit; }
    QVariant minimumStepSize() const override { return geometry::step; }

  protected:
    void increase() override { slider()->increment(); }
    void decrease() override { slider()->decrement(); }
};

} // namespace

EqualizerBandSlider::EqualizerBandSlider(QQuickItem* parent) : QQuickPaintedItem(parent) {
    installAccessibleFactory<EqualizerBandSlider, BandSliderAccessible>();
    setAntialiasing(true);
    setImplicitSize(28, 128);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    // paint picks its colours by isEnabled(), so a switch needs a repaint; the watch below does
    // the same for a change of look.
    connect(this, &QQuickItem::enabledChanged, this, [this] { update(); });
    LookEnvironment::shared().watch(this, [this] { update(); });
}

EqualizerBandSlider::~EqualizerBandSlider() = default;

void EqualizerBandSlider::setValue(double value) {
    // NaN differs from itself, so without the second test a NaN bound again would emit
    // valueChanged each time.
    const bool same = value == value_ || (std::isnan(value) && std::isnan(value_));
    value_ = value;
    if (!same) emit valueChanged();
    // Runs even when value_ stays the same: with 3 bound and 5 shown after a drag, binding 3 again
    // emits no valueChanged but takes the knob back to 3.
    show(value);
}

void EqualizerBandSlider::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    emit labelChanged();
    announceNameChange(this);
}

QString EqualizerBandSlider::valueText() const {
    return QString::fromStdString(signedDBText(shown_));
}

void EqualizerBandSlider::show(double value) {
    if (value == shown_ || (std::isnan(value) && std::isnan(shown_))) return;
    // Stored before the signal and the announcement, since their receivers read it back through
    // shownValue() and valueText().
    shown_ = value;
    emit shownValueChanged();
    announceValueChange(this, shown_);
    update();
}

void EqualizerBandSlider::userChange(double value) {
    if (!isEnabled()) return;
    show(geometry::snap(value));
    emit moved(shown_);
}

double EqualizerBandSlider::knobY() const {
    return geometry::knobY(shown_, height());
}

void EqualizerBandSlider::moveTo(double y) {
    userChange(geometry::valueAt(y, height()));
}

bool EqualizerBandSlider::adjust(double step) {
    if (!isEnabled()) return false;
    // Steps from the shown value, so two quick presses add up before the owner answers: 1.0, 1.5,
    // 2.0.
    userChange(shown_ + step);
    return true;
}

bool EqualizerBandSlider::increment() {
    return adjust(geometry::step);
}

bool EqualizerBandSlider::decrement() {
    return adjust(-geometry::step);
}

void EqualizerBandSlider::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled() || !window()) return;
    forceActiveFocus(Qt::MouseFocusReason);
    // Keeps a parent such as a Flickable from taking over the drag once the pointer moves.
    setKeepMouseGrab(true);
    tracking_ = true;
    // No grab offset: the knob's centre jumps under the pointer.
    moveTo(event->position().y());
}

void EqualizerBandSlider::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // A lost grab clears tracking_, so moves that arrive afterwards leave the value alone.
    if (tracking_) moveTo(event->position().y());
}

void EqualizerBandSlider::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release position counts too.
    if (tracking_) moveTo(event->position().y());
    // Called directly so that a normal release and a grab taken away by the scene end the drag the
    // same way; a second call changes nothing.
    mouseUngrabEvent();
}

void EqualizerBandSlider::mouseUngrabEvent() {
    tracking_ = false;
    setKeepMouseGrab(false);
}

void EqualizerBandSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        adjust(-geometry::step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        adjust(geometry::step);
        break;
    default:
        event->ignore(); // other keys reach the parent
        return;
    }
    event->accept();
}

void EqualizerBandSlider::paint(QPainter* painter) {
    const LookEnvironment& look = LookEnvironment::shared();
    const QQuickWindow* in = window();
    const auto colour = [&](auto member, double alpha) { return toQColor(look.color(member, in), alpha); };
    const bool on = isEnabled();
    const double w = width(), h = height();
    const double midX = w / 2, midY = h / 2;

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour(SystemColor::separator, 0.35));
    painter->drawRoundedRect(
        QRectF(midX - geometry::trackWidth / 2, geometry::inset, geometry::trackWidth, geometry::span(h)), 1,
        1);

    const double knob = knobY();
    painter->setBrush(on ? colour(ThemeColor::accent, 0.5) : colour(SystemColor::secondaryLabel, 0.5));
    // The fill runs between the middle of the item and the knob. At height 128 the middle is 64: a
    // knob at 40 gives top 40 and length 24, one at 90 gives top 64 and length 26.
    const double fillHeight = std::abs(knob - midY);
    if (fillHeight > 0)
        painter->drawRoundedRect(
            QRectF(midX - geometry::trackWidth / 2, std::min(knob, midY), geometry::trackWidth, fillHeight),
            1, 1);

    // Drawn last so that the knob covers the track and the end of the fill. The 1.5 wide pen
    // straddles the outline and reaches 0.75 beyond r.
    const double r = geometry::knobSize / 2;
    painter->setBrush(colour(SystemColor::controlBackground, 1));
    painter->setPen(QPen(on ? colour(ThemeColor::accent, 1) : colour(SystemColor::tertiaryLabel, 1), 1.5));
    painter->drawEllipse(QRectF(midX - r, knob - r, 2 * r, 2 * r));
}

} // namespace ui
