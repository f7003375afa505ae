/*
 * Turns a list of row maps into a drawn menu in its own window, steers it by pointer and keyboard,
 * and describes it to assistive technologies. The menu object holds the rows, their tops, the
 * width and the single highlight index; the view paints from these and keeps one child item per
 * row for checkmarks and accessibility. Pointer events, keys and accessible actions all end in the
 * same highlight and choose steps, so one rule decides which rows react. Row geometry has to be
 * computed before the view is sized and rebuilt, and the view exists only from the first opening
 * on.
 */
#include "ui/kit/panel_menu.h"

#include "ui/look/appearance_palette.h"
#include "ui/look/look_environment.h"
#include "ui/look/look_fonts.h"
#include "ui/look/panel_symbol.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>

namespace ui {

using platform::qt::MonitorAnswer;

namespace {

QFont rowFont(PanelMenuRow::Kind kind) {
    QFont font(interfaceFamily());
    // layout() measures with this font and paint() draws with it. A size or weight changed in only
    // one of them would make texts cut off or rows too wide.
    font.setPixelSize(kind == PanelMenuRow::Kind::item ? 13 : 11);
    font.setWeight(fontWeight(kind == PanelMenuRow::Kind::section ? InterfaceWeight::semibold
                                                                  : InterfaceWeight::regular));
    return font;
}

// layout(), size() and rowRect() all take heights from here, which keeps tops, hit testing and
// window height in agreement. Section titles fall to the default and are as high as items.
double heightOf(PanelMenuRow::Kind kind) {
    switch (kind) {
    case PanelMenuRow::Kind::divider:
        return PanelMenu::kDividerHeight;
    case PanelMenuRow::Kind::text:
        return PanelMenu::kTextHeight;
    default:
        return PanelMenu::kItemHeight;
    }
}

// The menu and its rows as assistive technologies meet them.
class MenuAccessible final : public QAccessibleObject, public QAccessibleActionInterface {
  public:
    explicit MenuAccessible(QQuickItem* item) : QAccessibleObject(item) {}

    // The static cast relies on menuAccessible(), which creates this object only for a view or a
    // row item.
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
    PanelMenuView* view() const { return qobject_cast<PanelMenuView*>(item()); }
    PanelMenuRowItem* rowItem() const { return qobject_cast<PanelMenuRowItem*>(item()); }
    // The menu of a row; null for the menu itself (or a menu gone).
    PanelMenu* menu() const {
        PanelMenuRowItem* r = rowItem();
        // rebuild() makes every row item a direct child of the view, so one step up is enough.
        // Wrapping rows in another item would leave them without a menu here.
        auto* menuView = r ? qobject_cast<PanelMenuView*>(r->parentItem()) : nullptr;
        return menuView ? menuView->menu() : nullptr;
    }
    const PanelMenuRow* row() const {
        PanelMenu* m = menu();
        // The index is checked against the current list because a row item keeps the number it was
        // made with: an item for row 5 answers null once the list has 3 rows.
        if (!m || rowItem()->row() >= static_cast<int>(m->rows().size())) return nullptr;
        return &m->rows()[static_cast<std::size_t>(rowItem()->row())];
    }

    QWindow* window() const override { return item()->window(); }
    QAccessibleInterface* parent() const override {
        if (QQuickItem* p = item()->parentItem()) return QAccessible::queryAccessibleInterface(p);
        return nullptr;
    }
    // Only the view has children; a row item gives no view() and so counts 0, which also makes
    // child() answer null for it.
    int childCount() const override { return view() ? static_cast<int>(view()->rowItems().size()) : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return QAccessible::queryAccessibleInterface(view()->rowItems()[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!view() || !child) return -1;
        const auto& items = view()->rowItems();
        const auto it = std::find(items.begin(), items.end(), child->object());
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }
    QAccessible::Role role() const override {
        if (view()) return QAccessible::PopupMenu;
        const PanelMenuRow* r = row();
        if (!r) return QAccessible::NoRole;
        if (r->kind == PanelMenuRow::Kind::divider) return QAccessible::Separator;
        return r->kind == PanelMenuRow::Kind::item ? QAccessible::MenuItem : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !item()->isVisible();
        if (const PanelMenuRow* r = row(); r && r->kind == PanelMenuRow::Kind::item) {
            s.disabled = !r->enabled;
            // Checkable follows checked, so an unchecked item is announced as a plain one and not
            // as an option that is off.
            s.checkable = r->checked;
            s.checked = r->checked;
            // The menu's highlight stands in for keyboard focus: the keys move an index and leave
            // the row items' own focus alone. menu() is not null here, since row() found a row
            // through it.
            s.focused = menu()->highlighted() == rowItem()->row();
        }
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const PanelMenuRow* r = row();
        return t == QAccessible::Name && r ? r->text : QString();
    }
    QRect rect() const override {
        QQuickWindow* w = item()->window();
        if (!w) return {};
        // The item's bounds go to scene coordinates first and then through the window to the
        // screen, since callers expect global coordinates. Without a window the rectangle is
        // empty.
        const QRectF scene = item()->mapRectToScene(item()->boundingRect());
        return QRect(w->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast picks the second base class before the pointer becomes void*. Returning plain
        // `this` would hand over the address of the first base, and calls through it would go
        // astray.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QStringList actionNames() const override {
        const PanelMenuRow* r = row();
        return r && r->choosable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        // choose() checks again that the menu is open and the row choosable, so a press on a
        // disabled row or a closed menu does nothing.
        if (PanelMenu* m = menu(); m && name == pressAction()) m->choose(rowItem()->row());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt offers objects of many classes to an installed factory. Null for everything but the two menu
// classes leaves those others to their usual interfaces.
QAccessibleInterface* menuAccessible(const QString&, QObject* object) {
    if (qobject_cast<PanelMenuView*>(object) || qobject_cast<PanelMenuRowItem*>(object))
        return new MenuAccessible(static_cast<QQuickItem*>(object));
    return nullptr;
}

// The colour is resolved for the item's window at each call, so nothing has to be invalidated when
// the look changes. The member type is a template parameter because both ThemeColor and
// SystemColor are passed.
template <typename Member> QColor lookColor(const QQuickItem& item, Member member, double opacity = 1) {
    return toQColor(LookEnvironment::shared().color(member, item.window()), opacity);
}

} // namespace

// ---- PanelMenu ----

PanelMenu::PanelMenu(QObject* parent) : QObject(parent) {
    transient_.onKey = [this](QKeyEvent& event) { return key(event); };
    // A dismissal that comes from the transient window clears the highlight and sends the same two
    // signals, in the same order, as finish().
    transient_.onDismiss = [this] {
        setHighlighted(-1);
        emit openChanged();
        emit closed();
    };
}

// The view goes with the window, on a later turn; its pointer to the menu is cleared by then.
PanelMenu::~PanelMenu() = default;

std::vector<PanelMenuRow> PanelMenu::rowsOf(const QVariantList& items) {
    std::vector<PanelMenuRow> rows;
    rows.reserve(static_cast<std::size_t>(items.size()));
    for (const QVariant& entry : items) {
        const QVariantMap map = entry.toMap();
        PanelMenuRow row;
        const QString kind = map.value(QStringLiteral("kind")).toString();
        // A missing or unknown kind stays an item, the default of PanelMenuRow. A map with only a
        // text "Copy" thus becomes an enabled, unchecked item.
        if (kind == QLatin1String("section"))
            row.kind = PanelMenuRow::Kind::section;
        else if (kind == QLatin1String("text"))
            row.kind = PanelMenuRow::Kind::text;
        else if (kind == QLatin1String("divider"))
            row.kind = PanelMenuRow::Kind::divider;
        row.text = map.value(QStringLiteral("text")).toString();
        row.checked = map.value(QStringLiteral("checked")).toBool();
        // The fallback of true matters: a missing key would otherwise convert to false and disable
        // the row.
        row.enabled = map.value(QStringLiteral("enabled"), true).toBool();
        row.value = map.value(QStringLiteral("value"));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lists are not compared, so even an equal one rebuilds the rows and signals. The highlight is
// kept by index, not by text or value: with 4 highlighted, a new list of 3 rows clears it, while a
// longer one keeps it if its row 4 is choosable.
void PanelMenu::setItems(const QVariantList& items) {
    items_ = items;
    rows_ = rowsOf(items);
    // A highlight stays on the same row while it can still be chosen.
    if (highlighted_ >= static_cast<int>(rows_.size()) ||
        (highlighted_ >= 0 && !rows_[static_cast<std::size_t>(highlighted_)].choosable()))
        setHighlighted(-1);
    layout();
    emit itemsChanged();
}

void PanelMenu::setMinimumWidth(double width) {
    if (width == minimumWidth_) return;
    minimumWidth_ = width;
    layout();
    emit minimumWidthChanged();
}

// Tops are a running sum from the padding. An item, a divider and an item get tops 5, 27 and 38,
// and size() gives the height 10 + 22 + 11 + 22 = 65. Run this whenever rows_ changes, because
// rowRect() reads tops_ by row index.
void PanelMenu::layout() {
    tops_.clear();
    double y = kPadding;
    double widest = 0;
    for (const PanelMenuRow& row : rows_) {
        tops_.push_back(y);
        y += heightOf(row.kind);
        if (row.kind != PanelMenuRow::Kind::divider)
            widest = std::max(widest, QFontMetricsF(rowFont(row.kind)).horizontalAdvance(row.text));
    }
    // The lower bound is capped at the maximum because std::clamp needs its low bound not above
    // its high one. A widest text of 100.3 gives 101 + 24 + 16 = 141; a minimum of 200 raises that
    // to 200, and a minimum of 500 ends at 360.
    width_ = std::clamp(std::ceil(widest) + kLeading + kTrailing, std::min(minimumWidth_, kMaximumWidth),
                        kMaximumWidth);
    // Before the first opening there is no view to update; openAt() sizes and fills it when it
    // creates it.
    if (!view_) return;
    view_->setSize(size());
    view_->rebuild();
    // An open menu keeps its place under the anchor with its new size.
    if (isOpen() && anchor_) openAt(anchor_, anchorRect_);
}

QSizeF PanelMenu::size() const {
    double height = 2 * kPadding;
    for (const PanelMenuRow& row : rows_)
        height += heightOf(row.kind);
    return {width_, height};
}

QRectF PanelMenu::rowRect(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const auto i = static_cast<std::size_t>(index);
    return {0, tops_[i], width_, heightOf(rows_[i].kind)};
}

// The top edge belongs to a row and the bottom edge to the next one, so neighbours never both
// match: with a first item from 5 to 27, y = 27 is row 1. The padding gives -1. Dividers and
// titles are returned too; hover() and choose() sort them out.
int PanelMenu::rowAt(double y) const {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QRectF r = rowRect(i);
        if (y >= r.top() && y < r.bottom()) return i;
    }
    return -1;
}

// Y grows downwards. In a visible frame from 0 to 800, with an anchor from 760 to 780 and a menu
// 100 high, below would start at 784 and end past 794, so it goes above at 760 - 4 - 100 = 656. A
// menu 1000 high is cut to 788 and starts at 6.
QRectF PanelMenu::placement(const QRectF& anchor, QSizeF size, const QRectF& visible) {
    const double height = std::min(size.height(), visible.height() - 2 * kMargin);
    double top = anchor.bottom() + kGap;
    // No room below: above the anchor, else as low as the screen allows.
    if (top + height > visible.bottom() - kMargin) {
        top = anchor.top() - kGap - height;
        if (top < visible.top() + kMargin) top = visible.bottom() - kMargin - height;
    }
    top = std::max(top, visible.top() + kMargin);
    double left = std::min(anchor.left(), visible.right() - kMargin - size.width());
    // The left margin is applied last, so it wins when the menu is too wide for both margins.
    left = std::max(left, visible.left() + kMargin);
    return {left, top, size.width(), height};
}

platform::qt::Window* PanelMenu::window() {
    return transient_.exists() ? &transient_.window() : nullptr;
}

void PanelMenu::popup(QQuickItem* anchor) {
    if (anchor) openAt(anchor, anchor->boundingRect());
}

// For y = 100 the anchor is a line at 96, and placement() adds the gap of 4 to get back to 100.
void PanelMenu::popupAt(QQuickItem* item, double x, double y) {
    // The gap below an anchor of no height puts the top at the point.
    if (item) openAt(item, QRectF(x, y - kGap, 0, 0));
}

void PanelMenu::openAt(QQuickItem* anchor, const QRectF& local) {
    // An empty menu is not opened, nor is one whose anchor is in no window, since the window to
    // open from is taken from the anchor.
    if (!anchor || !anchor->window() || rows_.empty()) return;
    // Both are kept so that layout() can place an open menu again after its rows or width change.
    anchor_ = anchor;
    anchorRect_ = local;
    platform::qt::Window& w = transient_.window();
    // The view is made at the first opening and reused. It gets its size and rows here because the
    // earlier layout() calls had no view to give them to.
    if (!view_) {
        view_ = new PanelMenuView(*this, w.quickWindow().contentItem());
        view_->setObjectName(QStringLiteral("panelMenuView"));
        view_->setSize(size());
        view_->rebuild();
    }
    const QRectF global(anchor->mapToGlobal(local.topLeft()), local.size());
    const QRectF visible =
        TransientWindow::visibleFrameFor(global).value_or(QRectF(global.topLeft(), size()));
    // Read before show(), so that moving a menu that is already open does not report openChanged()
    // again.
    const bool wasOpen = isOpen();
    transient_.show(anchor->window(), placement(global, size(), visible), true);
    view_->refresh();
    if (!wasOpen) emit openChanged();
}

void PanelMenu::close() {
    finish(true);
}

void PanelMenu::finish(bool giveBackFocus) {
    // A menu that is not open returns here, so a repeated close() sends no second closed().
    if (!isOpen()) return;
    transient_.hide(giveBackFocus);
    setHighlighted(-1);
    emit openChanged();
    emit closed();
}

void PanelMenu::hover(int row) {
    // An index of -1 and a row that cannot be chosen both clear the highlight, so it goes out
    // while the pointer crosses a divider or a title.
    const bool can =
        row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<std::size_t>(row)].choosable();
    setHighlighted(can ? row : -1);
}

void PanelMenu::choose(int row) {
    if (!isOpen() || row < 0 || row >= static_cast<int>(rows_.size())) return;
    const PanelMenuRow& chosen = rows_[static_cast<std::size_t>(row)];
    if (!chosen.choosable()) return;
    // The value is copied because `chosen` refers into rows_, and a handler run by finish() may
    // set new items and so replace that vector.
    const QVariant value = chosen.value;
    // Closed before the owner hears of it: its handler may remove this menu.
    QPointer<PanelMenu> self(this);
    finish(true);
    if (self) emit self->triggered(value);
}

void PanelMenu::setHighlighted(int row) {
    // Pointer moves within one row arrive many times; this return spares a repaint and a signal
    // for each.
    if (row == highlighted_) return;
    highlighted_ = row;
    if (view_) view_->refresh();
    emit highlightedChanged();
}

void PanelMenu::step(int direction) {
    const int count = static_cast<int>(rows_.size());
    // With no highlight the search starts just outside the list. For a title and two items, Down
    // starts at -1, skips the title and lands on 1, while Up starts at 3 and lands on 2. There is
    // no wrap-around: when no choosable row is left in that direction, the highlight stays.
    int at = highlighted_ < 0 ? (direction > 0 ? -1 : count) : highlighted_;
    for (int i = at + direction; i >= 0 && i < count; i += direction)
        if (rows_[static_cast<std::size_t>(i)].choosable()) {
            setHighlighted(i);
            return;
        }
}

MonitorAnswer PanelMenu::key(QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Repeats of a held key are ignored, so a key still down from opening the menu does not
        // choose by repeating. Without a highlight, choose() gets -1 and returns.
        if (!event.isAutoRepeat()) choose(highlighted_);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        break;
    }
    // The menu has the keyboard while it is open.
    return MonitorAnswer::consume;
}

// ---- PanelMenuView ----

PanelMenuView::PanelMenuView(PanelMenu& menu, QQuickItem* parent) : QQuickPaintedItem(parent), menu_(&menu) {
    // The static makes the installation happen once for the process, however many menus create a
    // view.
    static const bool installed = [] {
        QAccessible::installFactory(menuAccessible);
        return true;
    }();
    (void)installed;
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    LookEnvironment::shared().watch(this, [this] { refresh(); });
    // The filter goes on the window the view is created in, so the parent has to be in a window
    // already; openAt() passes that window's content item.
    if (QQuickWindow* in = window()) in->installEventFilter(this);
}

// Checkmarks are not deleted one by one: each was made with its row item as parent and goes with
// it. checks_ has to be emptied along with rowItems_, or refresh() would follow dead pointers.
void PanelMenuView::rebuild() {
    for (PanelMenuRowItem* item : rowItems_)
        delete item;
    rowItems_.clear();
    checks_.clear();
    if (!menu_) return;
    const auto& rows = menu_->rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        auto* item = new PanelMenuRowItem(this, i);
        const QRectF r = menu_->rowRect(i);
        item->setPosition(r.topLeft());
        item->setSize(r.size());
        rowItems_.push_back(item);
        const PanelMenuRow& row = rows[static_cast<std::size_t>(i)];
        if (row.kind != PanelMenuRow::Kind::item || !row.checked) continue;
        auto* check = new PanelSymbol(item);
        check->setObjectName(QStringLiteral("panelMenuCheck"));
        check->setName(QStringLiteral("checkmark"));
        check->setSize({12, 12});
        // The 12 wide mark is centred in the leading column of 24 and moved 2 to the right, so it
        // starts at 8; in a row 22 high it starts 5 down.
        check->setPosition({(PanelMenu::kLeading - 12) / 2 + 2, (r.height() - 12) / 2});
        checks_.push_back(check);
    }
    refresh();
}

void PanelMenuView::refresh() {
    if (!menu_) return;
    const auto& rows = menu_->rows();
    for (PanelSymbol* check : checks_) {
        const int i = static_cast<PanelMenuRowItem*>(check->parentItem())->row();
        const PanelMenuRow& row = rows[static_cast<std::size_t>(i)];
        // The same choice as for the text in paint(), so mark and text match. The highlight comes
        // first because the mark then lies on the accent fill.
        check->setColor(i == menu_->highlighted() ? lookColor(*this, ThemeColor::background)
                        : row.enabled             ? lookColor(*this, ThemeColor::textPrimary)
                                                  : lookColor(*this, ThemeColor::textSecondary, 0.6));
    }
    update();
}

void PanelMenuView::paint(QPainter* painter) {
    if (!menu_) return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The inset is half the border's 0.5 width, which keeps the whole stroke inside the item
    // instead of clipping its outer half.
    const QRectF bounds = boundingRect().adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 7, 7);
    painter->fillPath(shape, lookColor(*this, ThemeColor::background));
    painter->setPen(QPen(lookColor(*this, ThemeColor::border), 0.5));
    painter->drawPath(shape);
    const auto& rows = menu_->rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PanelMenuRow& row = rows[static_cast<std::size_t>(i)];
        const QRectF r = menu_->rowRect(i);
        if (row.kind == PanelMenuRow::Kind::divider) {
            painter->setPen(QPen(lookColor(*this, SystemColor::separator), 1));
            const double y = std::round(r.center().y()) + 0.5;
            painter->drawLine(QPointF(10, y), QPointF(width() - 10, y));
            continue;
        }
        const bool lit = i == menu_->highlighted();
        if (lit) {
            QPainterPath highlight;
            highlight.addRoundedRect(r.adjusted(5, 0, -5, 0), 4, 4);
            painter->fillPath(highlight, lookColor(*this, ThemeColor::accent));
        }
        QColor color = lookColor(*this, ThemeColor::textPrimary);
        if (lit)
            color = lookColor(*this, ThemeColor::background);
        else if (row.kind != PanelMenuRow::Kind::item)
            color = lookColor(*this, ThemeColor::textSecondary);
        else if (!row.enabled)
            color = lookColor(*this, ThemeColor::textSecondary, 0.6);
        const QFont font = rowFont(row.kind);
        painter->setFont(font);
        painter->setPen(color);
        const QRectF textRect = r.adjusted(PanelMenu::kLeading, 0, -PanelMenu::kTrailing, 0);
        // layout() leaves room for the widest text, so eliding sets in only when the maximum width
        // cut the menu: at 360 a text gets 320.
        const QString text = QFontMetricsF(font).elidedText(row.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

// Positions come in scene coordinates because the events are the window's, and only y counts. The
// result is false throughout, so the events still reach their usual receivers.
bool PanelMenuView::eventFilter(QObject*, QEvent* event) {
    if (!menu_) return false;
    if (event->type() == QEvent::MouseMove)
        menu_->hover(menu_->rowAt(mapFromScene(static_cast<QMouseEvent*>(event)->scenePosition()).y()));
    else if (event->type() == QEvent::Leave)
        menu_->hover(-1);
    return false;
}

void PanelMenuView::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes this item the receiver of the release, where the choice is made.
    event->accept();
}

void PanelMenuView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release outside the view chooses nothing, so dragging out cancels. Otherwise the row under
    // the release counts, even if the press was on another one.
    if (!menu_ || !contains(event->position())) return;
    menu_->choose(menu_->rowAt(event->position().y()));
}

} // namespace ui
