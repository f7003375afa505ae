// The kit's pop-up menu: a window of ours at the pop-up menu level (so the panel's dismissal leaves the
// panel open for a click in it), opened under an anchor item and kept whole on the anchor's screen, above
// the anchor when there is no room below, however tall the window it opens from. Its rows come from
// `items`, one map per row: "kind" ("item" unless "section", "text" or "divider"), "text", "checked",
// "enabled" (true unless false) and the "value" triggered(value) reports. Section titles and text lines are
// not choosable; a checked item shows a checkmark. The pointer highlights an enabled item and a release on
// it chooses it; Up and Down move over the enabled items only, Return, Enter or Space chooses the
// highlighted one, Esc closes. A click anywhere else (which goes no further), the application resigning
// active or the window it opens from going away close it without a choice. A choice closes the menu first,
// then reports once. Colours are the look's for the window it opens from. To assistive technologies it is
// a pop-up menu of its rows: menu items (disabled, or checked with their checkmark, pressed to choose),
// static texts and separators. Main thread.
#pragma once

#include "ui/kit/transient_window.h"

#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace ui {

class PanelSymbol;

struct PanelMenuRow {
    enum class Kind { item, section, text, divider };
    Kind kind = Kind::item;
    QString text;
    bool checked = false;
    bool enabled = true;
    QVariant value;
    bool choosable() const { return kind == Kind::item && enabled; }
};

class PanelMenuView;

class PanelMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(double minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY minimumWidthChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)

  public:
    static constexpr double kPadding = 5;     // above the first row and below the last
    static constexpr double kItemHeight = 22; // items and section titles
    static constexpr double kTextHeight = 20;
    static constexpr double kDividerHeight = 11;
    static constexpr double kLeading = 24; // the checkmark column
    static constexpr double kTrailing = 16;
    static constexpr double kMaximumWidth = 360;
    static constexpr double kGap = 4;    // between the anchor and the menu
    static constexpr double kMargin = 6; // to the edges of the visible frame

    explicit PanelMenu(QObject* parent = nullptr);
    ~PanelMenu() override;

    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width);
    bool isOpen() const { return transient_.isOpen(); }
    int highlighted() const { return highlighted_; }

    // Opens it under the anchor (or moves it there when open).
    Q_INVOKABLE void popup(QQuickItem* anchor);
    // Opens it with its top left at a point of an item (a context menu at the pointer).
    Q_INVOKABLE void popupAt(QQuickItem* item, double x, double y);
    // Closes it without a choice.
    Q_INVOKABLE void close();

    static std::vector<PanelMenuRow> rowsOf(const QVariantList& items);
    const std::vector<PanelMenuRow>& rows() const { return rows_; }
    // A row's rectangle in the menu window; its whole size.
    QRectF rowRect(int index) const;
    QSizeF size() const;
    // The frame for a menu of `size` under an anchor (global), kept within the visible frame.
    static QRectF placement(const QRectF& anchor, QSizeF size, const QRectF& visible);
    // The window once it was opened; null before.
    platform::qt::Window* window();

    // The view's input.
    void hover(int row);
    void choose(int row);
    int rowAt(double y) const;

  signals:
    void itemsChanged();
    void minimumWidthChanged();
    void openChanged();
    void highlightedChanged();
    void triggered(const QVariant& value);
    void closed();

  private:
    platform::qt::MonitorAnswer key(QKeyEvent& event);
    void step(int direction);
    void setHighlighted(int row);
    void layout();
    void finish(bool giveBackFocus);
    // Opens it at an anchor rectangle in the item's coordinates.
    void openAt(QQuickItem* item, const QRectF& anchor);

    QVariantList items_;
    std::vector<PanelMenuRow> rows_;
    std::vector<double> tops_;
    double width_ = 0;
    double minimumWidth_ = 0;
    int highlighted_ = -1;
    QPointer<QQuickItem> anchor_;
    QRectF anchorRect_;
    TransientWindow transient_{platform::qt::Window::kPopUpMenuLevel, true};
    PanelMenuView* view_ = nullptr;
};

// One row of the menu window, for its checkmark and for assistive technologies.
class PanelMenuRowItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

  public:
    PanelMenuRowItem(QQuickItem* parent, int row) : QQuickItem(parent), row_(row) {}
    int row() const { return row_; }

  private:
    int row_;
};

// What the menu window shows: the rows painted in the look's colours, with hover and clicks.
class PanelMenuView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

  public:
    PanelMenuView(PanelMenu& menu, QQuickItem* parent);
    void paint(QPainter* painter) override;
    // The row items again (the rows changed), then refresh().
    void rebuild();
    // Colours and checkmarks again (highlight or look changed).
    void refresh();
    PanelMenu* menu() const { return menu_; }
    const std::vector<PanelMenuRowItem*>& rowItems() const { return rowItems_; }

    // The pointer over the window, whether or not Qt Quick sends hover events to the item.
    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPointer<PanelMenu> menu_;
    std::vector<PanelMenuRowItem*> rowItems_;
    std::vector<PanelSymbol*> checks_;
};

} // namespace ui
