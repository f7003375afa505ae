// The switch knob's motion: `position` goes from 0 (off side) to 1 (on side) following `on`, with a 0.13 s
// ease-out when `animated`, at once otherwise (and for every value it gets while its document is still
// being made, so a switch whose value arrives during creation does not slide in). Driven by Qt's animation
// timer. Main thread.
#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace ui {

class KnobMotion : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY positionChanged)

  public:
    explicit KnobMotion(QObject* parent = nullptr);

    bool on() const { return on_; }
    void setOn(bool on);
    bool animated() const { return animated_; }
    void setAnimated(bool animated);
    double position() const { return position_; }
    bool moving() const { return animation_.state() == QAbstractAnimation::Running; }

    void classBegin() override { creating_ = true; }
    void componentComplete() override { creating_ = false; }

  signals:
    void onChanged();
    void animatedChanged();
    void positionChanged();

  private:
    void setPosition(double position);

    bool on_ = false;
    bool animated_ = true;
    bool started_ = false;
    bool creating_ = false;
    double position_ = 0;
    QVariantAnimation animation_;
};

} // namespace ui
