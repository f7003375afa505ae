// The help text of a control (its tooltip): shown once the pointer has rested on the control for the hover
// delay, gone at once when the pointer leaves or the text empties. The delay runs on the process
// dispatcher's main queue, so tests move it on the virtual clock. Main thread.
#pragma once

#include "platform/dispatch.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ui {

class HoverHelp : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

  public:
    // The fader's tooltip delay.
    static constexpr double kDelay = 1.0;

    explicit HoverHelp(QObject* parent = nullptr) : QObject(parent) {}
    ~HoverHelp() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool shown() const { return shown_; }

  signals:
    void textChanged();
    void hoveredChanged();
    void shownChanged();

  private:
    void update();
    void setShown(bool shown);
    void cancel();

    QString text_;
    bool hovered_ = false;
    bool shown_ = false;
    platform::CancelHandle pending_;
};

} // namespace ui
