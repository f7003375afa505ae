// The kit's popover: the items declared in it shown in a frameless window of ours, parented to the window
// it opens from (so the panel's dismissal keeps the panel for a click in it), at the anchor's lower edge
// when there is room on the screen, else at its upper edge, centred on it and kept within the visible
// frame. `padding` surrounds the content; the window is as wide as `preferredWidth` when set (the content
// gets what the padding leaves), else as the content's implicit width, and as high as its implicit height.
// Esc, a click in any other window (which goes on to what was clicked), the application resigning active
// or the window it opens from going away close it; closed() then reports it, as does close(). The content
// resolves its colours as the window it opens from. Main thread.
#pragma once

#include "ui/kit/transient_window.h"

#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace ui {

class PanelPopover : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QObject> data READ data)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(double preferredWidth READ preferredWidth WRITE setPreferredWidth NOTIFY preferredWidthChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_CLASSINFO("DefaultProperty", "data")

  public:
    static constexpr double kGap = 4;
    static constexpr double kMargin = 6;
    static constexpr double kRadius = 10;

    explicit PanelPopover(QObject* parent = nullptr);
    ~PanelPopover() override;

    QQmlListProperty<QObject> data();
    double padding() const { return padding_; }
    void setPadding(double padding);
    double preferredWidth() const { return preferredWidth_; }
    void setPreferredWidth(double width);
    bool isOpen() const { return transient_.isOpen(); }

    Q_INVOKABLE void show(QQuickItem* anchor);
    Q_INVOKABLE void close();

    // The frame for a popover of `size` at an anchor (global), within the visible frame.
    static QRectF placement(const QRectF& anchor, QSizeF size, const QRectF& visible);
    QSizeF size() const;
    // The window once it was shown; null before.
    platform::qt::Window* window();

  signals:
    void paddingChanged();
    void preferredWidthChanged();
    void openChanged();
    void closed();

  private:
    static void append(QQmlListProperty<QObject>* list, QObject* object);
    static qsizetype count(QQmlListProperty<QObject>* list);
    static QObject* at(QQmlListProperty<QObject>* list, qsizetype index);
    void adopt(QQuickItem* item);
    void layoutContent();
    void relayout();

    std::vector<QObject*> data_;
    std::vector<QPointer<QQuickItem>> content_;
    double padding_ = 0;
    double preferredWidth_ = 0;
    QPointer<QQuickItem> anchor_;
    TransientWindow transient_{0, false};
    QQuickItem* frame_ = nullptr;
};

// The popover's background: a rounded rectangle of the window colour with a hairline border.
class PopoverBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

  public:
    explicit PopoverBackground(QQuickItem* parent);
    void paint(QPainter* painter) override;
};

} // namespace ui
