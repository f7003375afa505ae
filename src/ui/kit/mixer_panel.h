// The mixer flag, inherited down the item tree: `MixerPanel.isMixerPanel: true` on a container makes every
// item inside it read true (the percentage's colour, the device rows), and false everywhere else. An item
// reads its own value when it set one, else the nearest ancestor's that did. Follows re-parenting and the
// ancestor's changes. Main thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace ui {

class MixerPanelAttached final : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isMixerPanel READ isMixerPanel WRITE setIsMixerPanel NOTIFY isMixerPanelChanged)

  public:
    explicit MixerPanelAttached(QObject* attachee);

    bool isMixerPanel() const { return value_; }
    void setIsMixerPanel(bool value);
    // Whether this item set the flag itself.
    bool isSet() const { return own_.has_value(); }

  signals:
    void isMixerPanelChanged();

  private:
    void rehook();
    void reevaluate();

    QPointer<QQuickItem> item_;
    std::optional<bool> own_;
    bool value_ = false;
    std::vector<QMetaObject::Connection> hooks_;
};

class MixerPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("MixerPanel is an attached type: set MixerPanel.isMixerPanel.")
    QML_ATTACHED(ui::MixerPanelAttached)

  public:
    static MixerPanelAttached* qmlAttachedProperties(QObject* object) {
        return new MixerPanelAttached(object);
    }
    // The flag in effect for an item (false without any setter above it).
    static bool isMixerPanel(const QQuickItem* item);
};

// Texts for QML from the plain functions of kit_text.h.
class KitText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    explicit KitText(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString percent(double level);
};

} // namespace ui
