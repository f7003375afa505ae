// The reorderable rows' live pieces for QML: `DeviceDragState`, the one drag state a list shares with all
// its rows (dropped whenever the list's ids change); `DeviceDragArea`, the item that tracks a press on a
// row's handle or leading area, auto-scrolls the enclosing Flickable near its edges, moves by keys and by
// accessibility, and reports a finished move as an offset in rows; and `DeviceRowMotion`, a row's eased
// displacement. The tracker's rules are `DeviceDragTracker`'s. Main thread.
#pragma once

#include "platform/dispatch.h"
#include "ui/devices/device_drag.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace ui {

class DeviceDragState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The list's ids in the order shown; a change drops the preview.
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY idsChanged)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(int source READ source NOTIFY changed)
    Q_PROPERTY(int destination READ destination NOTIFY changed)
    // Bumped on every change of the preview, so a binding over shift() follows it.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

  public:
    explicit DeviceDragState(QObject* parent = nullptr);

    QStringList ids() const { return ids_; }
    void setIds(const QStringList& ids);
    const std::vector<std::string>& idList() const { return idList_; }
    bool active() const { return list_.preview().has_value(); }
    int source() const { return active() ? list_.preview()->source : -1; }
    int destination() const { return active() ? list_.preview()->destination : -1; }
    int revision() const { return revision_; }
    const std::optional<DeviceDragPreview>& preview() const { return list_.preview(); }
    void setPreview(const std::optional<DeviceDragPreview>& preview);

    // The row's displacement now: the dragged row follows the pointer, the rows it passed make room.
    // `revision` is only there for the binding to depend on.
    Q_INVOKABLE double shift(int index, double rowHeight, int revision) const;

  signals:
    void idsChanged();
    void changed();

  private:
    QStringList ids_;
    std::vector<std::string> idList_;
    ListDragState list_;
    int revision_ = 0;
};

class DeviceDragArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ui::DeviceDragState* dragState READ dragState WRITE setDragState NOTIFY dragStateChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // The row's name on the handle's area (it takes focus and is the accessible slider); empty on the
    // leading area.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool primary READ primary NOTIFY nameChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY draggingChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY accessibleChanged)
    Q_PROPERTY(QString valueDescription READ valueDescription NOTIFY accessibleChanged)

  public:
    static constexpr double kScrollInterval = 1.0 / 60;

    explicit DeviceDragArea(QQuickItem* parent = nullptr);
    ~DeviceDragArea() override;

    DeviceDragState* dragState() const { return state_; }
    void setDragState(DeviceDragState* state);
    int index() const { return index_; }
    void setIndex(int index);
    QString name() const { return name_; }
    void setName(const QString& name);
    bool primary() const { return !name_.isEmpty(); }
    bool hovered() const { return hovered_; }
    bool pressed() const { return tracker_.pressed(); }
    bool dragging() const { return tracker_.dragging(); }
    QString toolTip() const;
    QString accessibleName() const;
    QString valueDescription() const;
    int count() const;
    bool scrolling() const { return timer_ != nullptr; }

    // Up (−1) or Down (+1), also the accessible decrease and increase: true when it asked for the move.
    bool step(int delta);
    // Esc, a lost grab, hiding, another window: idle, the preview dropped, nothing moves.
    Q_INVOKABLE void cancel();

  signals:
    void dragStateChanged();
    void indexChanged();
    void nameChanged();
    void hoveredChanged();
    void draggingChanged();
    void accessibleChanged();
    // A finished drag, a key or an accessible step: move the row by `offset` places.
    void moved(int offset);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    // The scrolled content the rows sit in, and the Flickable around it (none: the window's content).
    QQuickItem* flickable() const;
    QQuickItem* container() const;
    DragPoint pointerInContainer() const;
    DragRect visibleInContainer() const;
    void track();
    void tick();
    void stopScrolling();
    void setDragging(bool wasPressed, bool wasDragging);
    void publish(const std::optional<DeviceDragPreview>& preview);

    QPointer<DeviceDragState> state_;
    int index_ = 0;
    QString name_;
    bool hovered_ = false;
    bool closedHand_ = false;
    QPointF pointer_; // scene coordinates
    DeviceDragTracker tracker_;
    platform::CancelHandle timer_;
    // Lets a queued timer tick see that the area went.
    std::shared_ptr<DeviceDragArea*> self_;
};

// A right click on a row: `requested` at the pointer, in the area's coordinates (a context menu opens
// there). Other buttons pass through.
class DeviceContextArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

  public:
    explicit DeviceContextArea(QQuickItem* parent = nullptr);

  signals:
    void requested(double x, double y);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A row's displacement: `value` follows `target`, eased out over 0.12 s when `animated`, at once otherwise.
// Driven by Qt's animation timer.
class DeviceRowMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY valueChanged)

  public:
    static constexpr int kDurationMs = 120;

    explicit DeviceRowMotion(QObject* parent = nullptr);

    double target() const { return target_; }
    void setTarget(double target);
    bool animated() const { return animated_; }
    void setAnimated(bool animated);
    double value() const { return value_; }
    bool moving() const { return animation_.state() == QAbstractAnimation::Running; }

  signals:
    void targetChanged();
    void animatedChanged();
    void valueChanged();

  private:
    void setValue(double value);

    double target_ = 0;
    bool animated_ = false;
    double value_ = 0;
    QVariantAnimation animation_;
};

} // namespace ui
