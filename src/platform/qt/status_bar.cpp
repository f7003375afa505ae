#include "platform/qt/status_bar.h"

#include "platform/qt/application.h"
#include "platform/qt/screens.h"
#include "platform/qt/system_appearance.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace platform::qt {
namespace {

constexpr double kRowHeight = 22;
constexpr double kMenuWidth = 220;
// The pop-up menus' rows stay light whatever the appearance.
const QColor kTextColour(30, 30, 30);

std::unique_ptr<SimulatedMenuBar>& systemBar() {
    static std::unique_ptr<SimulatedMenuBar> bar;
    return bar;
}

} // namespace

// A top-level menu's title at the strip's left.
class MenuTitle final : public QQuickPaintedItem {
  public:
    MenuTitle(QQuickItem* parent, QString title, std::function<void()> open)
        : QQuickPaintedItem(parent), title_(std::move(title)), open_(std::move(open)) {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    void paint(QPainter* painter) override {
        painter->setPen(SimulatedMenuBar::inkColour());
        painter->drawText(boundingRect(), Qt::AlignCenter, title_);
    }
    const QString& title() const { return title_; }
    void open() const { open_(); }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        open_();
    }

  private:
    QString title_;
    std::function<void()> open_;
};

// The rows of an open pop-up menu.
class MenuList final : public QQuickPaintedItem {
  public:
    MenuList(QQuickItem* parent, Menu menu, std::function<void(const MenuItem&)> choose)
        : QQuickPaintedItem(parent), menu_(std::move(menu)), choose_(std::move(choose)) {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    void paint(QPainter* painter) override {
        painter->fillRect(boundingRect(), QColor(250, 250, 250));
        double y = 0;
        for (const auto& item : menu_.items) {
            if (item.separator) {
                painter->setPen(QColor(200, 200, 200));
                painter->drawLine(QPointF(6, y + 4), QPointF(width() - 6, y + 4));
                y += 9;
                continue;
            }
            painter->setPen(kTextColour);
            const QRectF row(12, y, width() - 24, kRowHeight);
            painter->drawText(row, Qt::AlignVCenter | Qt::AlignLeft, item.title);
            painter->drawText(row, Qt::AlignVCenter | Qt::AlignRight,
                              item.keyEquivalent.toString(QKeySequence::NativeText));
            y += kRowHeight;
        }
    }
    static double heightOf(const Menu& menu) {
        double h = 0;
        for (const auto& item : menu.items)
            h += item.separator ? 9 : kRowHeight;
        return h;
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        double y = 0;
        for (const auto& item : menu_.items) {
            const double h = item.separator ? 9 : kRowHeight;
            if (event->position().y() < y + h) {
                if (!item.separator) choose_(item);
                return;
            }
            y += h;
        }
    }

  private:
    Menu menu_;
    std::function<void(const MenuItem&)> choose_;
};

namespace {

// The tooltip's text on a small rounded card in the strip's colours.
class ToolTipLabel final : public QQuickPaintedItem {
  public:
    static constexpr double kPadding = 6;
    ToolTipLabel(QQuickItem* parent, QString text) : QQuickPaintedItem(parent), text_(std::move(text)) {
        setAntialiasing(true);
    }
    QSizeF measure() const {
        const QFontMetricsF metrics(QGuiApplication::font());
        return QSizeF(metrics.horizontalAdvance(text_) + 2 * kPadding, metrics.height() + 2 * kPadding);
    }
    const QString& text() const { return text_; }
    void paint(QPainter* painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = SimulatedMenuBar::stripColour();
        fill.setAlpha(255);
        painter->setPen(
            QPen(SimulatedMenuBar::isDark() ? QColor(255, 255, 255, 60) : QColor(0, 0, 0, 50), 0.5));
        painter->setBrush(fill);
        painter->drawRoundedRect(boundingRect().adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
        painter->setPen(SimulatedMenuBar::inkColour());
        painter->drawText(boundingRect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
};

// One strip item for assistive technologies: its place, window and parent (the strip), a role, a name and
// one action.
class StripItemAccessible : public QAccessibleObject, public QAccessibleActionInterface {
  public:
    explicit StripItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
    QWindow* window() const override { return item()->window(); }
    QAccessibleInterface* parent() const override {
        return window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !item()->isVisible();
        return s;
    }
    QRect rect() const override {
        if (!item()->window()) return {};
        return QRectF(item()->mapToGlobal(QPointF(0, 0)), item()->size()).toRect();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class StatusButtonAccessible final : public StripItemAccessible {
  public:
    using StripItemAccessible::StripItemAccessible;
    StatusButton* button() const { return static_cast<StatusButton*>(object()); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return button()->accessibilityDescription();
        if (t == QAccessible::Description || t == QAccessible::Help) return button()->toolTip();
        return {};
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) button()->press();
    }
};

class MenuTitleAccessible final : public StripItemAccessible {
  public:
    using StripItemAccessible::StripItemAccessible;
    MenuTitle* title() const { return static_cast<MenuTitle*>(object()); }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? title()->title() : QString();
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) title()->open();
    }
};

// The strip's window: a menu bar whose children are its visible titles and buttons, left to right.
class StripAccessible final : public QAccessibleObject {
  public:
    explicit StripAccessible(QQuickWindow* window) : QAccessibleObject(window) {}
    QQuickWindow* quickWindow() const { return static_cast<QQuickWindow*>(object()); }
    QWindow* window() const override { return quickWindow(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessible::Role role() const override { return QAccessible::MenuBar; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !quickWindow()->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? quickWindow()->title() : QString();
    }
    QRect rect() const override { return quickWindow()->geometry(); }
    std::vector<QQuickItem*> items() const {
        std::vector<QQuickItem*> shown;
        for (QQuickItem* item : quickWindow()->contentItem()->childItems())
            if (item->isVisible() && (qobject_cast<StatusButton*>(item) || dynamic_cast<MenuTitle*>(item)))
                shown.push_back(item);
        std::stable_sort(shown.begin(), shown.end(),
                         [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return shown;
    }
    int childCount() const override { return static_cast<int>(items().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto shown = items();
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto shown = items();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (child && child->object() == shown[i]) return static_cast<int>(i);
        return -1;
    }
};

QAccessibleInterface* stripAccessible(const QString&, QObject* object) {
    if (auto* button = qobject_cast<StatusButton*>(object)) return new StatusButtonAccessible(button);
    if (auto* title = dynamic_cast<MenuTitle*>(object)) return new MenuTitleAccessible(title);
    if (auto* window = qobject_cast<QQuickWindow*>(object);
        window && systemBar() && &systemBar()->window().quickWindow() == window)
        return new StripAccessible(window);
    return nullptr;
}

} // namespace

StatusButton::StatusButton(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    setAntialiasing(true);
}

StatusButton::~StatusButton() {
    if (toolTipTimer_) toolTipTimer_->cancel();
}

void StatusButton::setSymbolMasks(SymbolMasks masks) {
    masks_ = std::move(masks);
    update();
}

Window* StatusButton::toolTipWindow() const {
    return toolTipWindow_ && toolTipWindow_->isVisible() ? toolTipWindow_.get() : nullptr;
}

void StatusButton::hoverEnterEvent(QHoverEvent* event) {
    event->accept();
    if (toolTip_.isEmpty()) return;
    if (toolTipTimer_) toolTipTimer_->cancel();
    toolTipTimer_ = dispatcher().main().asyncAfter(kToolTipDelay, [self = QPointer<StatusButton>(this)] {
        if (self) self->showToolTip();
    });
}

void StatusButton::hoverLeaveEvent(QHoverEvent* event) {
    event->accept();
    hideToolTip();
}

void StatusButton::showToolTip() {
    toolTipTimer_.reset();
    Window* strip = statusWindow();
    if (!strip || !strip->isVisible() || toolTip_.isEmpty()) return;
    toolTipWindow_ = std::make_unique<Window>();
    toolTipWindow_->setTitle(toolTip_);
    toolTipWindow_->setLevel(Window::kStatusLevel);
    toolTipWindow_->setCanBecomeKey(false);
    toolTipWindow_->setIgnoresMouseEvents(true);
    toolTipWindow_->setParentWindow(strip);
    toolTipWindow_->quickWindow().setColor(Qt::transparent);
    auto* label = new ToolTipLabel(toolTipWindow_->quickWindow().contentItem(), toolTip_);
    const QSizeF size = label->measure();
    label->setSize(size);
    // Under the button, kept on the strip's screen.
    const QRectF button = globalRect();
    const QRectF area = strip->frame();
    const double left = std::max(area.left(), std::min(button.left(), area.right() - size.width()));
    toolTipWindow_->setFrame(QRectF(QPointF(left, button.bottom() + 4), size));
    toolTipWindow_->orderFront();
}

void StatusButton::hideToolTip() {
    if (toolTipTimer_) toolTipTimer_->cancel();
    toolTipTimer_.reset();
    if (toolTipWindow_) toolTipWindow_->orderOut();
}

void StatusButton::setSymbol(const QString& name, const QString& accessibilityDescription, bool isTemplate) {
    symbol_ = name;
    description_ = accessibilityDescription;
    template_ = isTemplate;
    update();
}

Window* StatusButton::statusWindow() const {
    return window() ? Window::from(window()) : nullptr;
}

QRectF StatusButton::globalRect() const {
    const QPointF topLeft = mapToGlobal(QPointF(0, 0));
    return QRectF(topLeft, QSizeF(width(), height()));
}

void StatusButton::paint(QPainter* painter) {
    if (!masks_ || symbol_.isEmpty()) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int pixels = static_cast<int>(std::lround(kSymbolSide * ratio));
    QImage ink = masks_(symbol_, QSize(pixels, pixels));
    if (ink.isNull()) return;
    // The coverage filled with the strip's ink: a template follows the appearance.
    ink = ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter fill(&ink);
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(ink.rect(), SimulatedMenuBar::inkColour());
    }
    ink.setDevicePixelRatio(ratio);
    const QPointF origin((width() - kSymbolSide) / 2, (height() - kSymbolSide) / 2);
    painter->drawImage(QRectF(origin, QSizeF(kSymbolSide, kSymbolSide)), ink);
}

void StatusButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    hideToolTip();
}

void StatusButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (contains(event->position()) && action_) action_();
}

void StatusButton::wheelEvent(QWheelEvent* event) {
    if (wheel_) {
        wheel_(*event);
        event->accept();
    } else {
        event->ignore();
    }
}

SimulatedMenuBar& SimulatedMenuBar::system() {
    auto& bar = systemBar();
    if (!bar) bar.reset(new SimulatedMenuBar());
    return *bar;
}

void SimulatedMenuBar::reset() {
    systemBar().reset();
}

bool SimulatedMenuBar::isDark() {
    return SystemAppearance::shared().isDark();
}

QColor SimulatedMenuBar::stripColour() {
    return isDark() ? QColor(38, 38, 40, 235) : QColor(236, 236, 236, 235);
}

QColor SimulatedMenuBar::inkColour() {
    return isDark() ? QColor(240, 240, 240) : QColor(30, 30, 30);
}

SimulatedMenuBar::SimulatedMenuBar() : window_(std::make_unique<Window>()) {
    static const bool accessible = [] {
        QAccessible::installFactory(stripAccessible);
        return true;
    }();
    (void)accessible;
    window_->setTitle(QStringLiteral("Brevaly menu bar"));
    window_->setLevel(Window::kStatusLevel);
    window_->setCanBecomeKey(false);
    window_->quickWindow().setColor(stripColour());
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, [this] { applyAppearance(); });
    const auto main = Screens::current().mainScreen();
    const QRectF frame = main ? main->frame : QRectF(0, 0, 1280, 800);
    window_->setFrame(QRectF(frame.left(), frame.top(), frame.width(), kHeight));
    connect(&Application::shared(), &Application::activeChanged, this, [this] { layout(); });
    qGuiApp->installEventFilter(this);
    window_->orderFront();
}

SimulatedMenuBar::~SimulatedMenuBar() {
    if (qGuiApp) qGuiApp->removeEventFilter(this);
    closeMenu();
    // The items live in the window's content.
    items_.clear();
}

void SimulatedMenuBar::applyAppearance() {
    window_->quickWindow().setColor(stripColour());
    for (QQuickItem* item : window_->quickWindow().contentItem()->childItems())
        item->update();
}

StatusItem& SimulatedMenuBar::statusItem(double length) {
    auto* button = new StatusButton(window_->quickWindow().contentItem());
    items_.push_back(std::unique_ptr<StatusItem>(new StatusItem(length, button)));
    layout();
    return *items_.back();
}

void SimulatedMenuBar::setMainMenu(std::vector<Menu> menus) {
    menus_ = std::move(menus);
    layout();
}

std::vector<QString> SimulatedMenuBar::visibleMenuTitles() const {
    std::vector<QString> titles;
    for (const MenuTitle* title : titles_)
        if (title->isVisible()) titles.push_back(title->title());
    return titles;
}

void SimulatedMenuBar::layout() {
    const double width = window_->frame().width();
    double right = width - 8;
    for (auto& item : items_) {
        const double w = item->length() == kSquareStatusItemLength ? kHeight : std::max(item->length(), 1.0);
        right -= w;
        item->button().setPosition(QPointF(right, 0));
        item->button().setSize(QSizeF(w, kHeight));
        right -= 4;
    }
    for (MenuTitle* title : titles_)
        delete title;
    titles_.clear();
    if (!Application::shared().isActive()) {
        closeMenu();
        return;
    }
    QFontMetricsF metrics(QGuiApplication::font());
    double left = 12;
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        auto* title =
            new MenuTitle(window_->quickWindow().contentItem(), menus_[i].title, [this, i] { openMenu(i); });
        const double w = metrics.horizontalAdvance(menus_[i].title) + 16;
        title->setPosition(QPointF(left, 0));
        title->setSize(QSizeF(w, kHeight));
        titles_.push_back(title);
        left += w;
    }
}

Window* SimulatedMenuBar::openMenu(std::size_t index) {
    closeMenu();
    if (index >= menus_.size()) return nullptr;
    menuWindow_ = std::make_unique<Window>();
    menuWindow_->setLevel(Window::kPopUpMenuLevel);
    menuWindow_->setParentWindow(window_.get());
    const Menu& menu = menus_[index];
    double left = window_->frame().left() + 12;
    if (index < titles_.size()) left = titles_[index]->mapToGlobal(QPointF(0, 0)).x();
    const double height = MenuList::heightOf(menu) + 8;
    menuWindow_->setFrame(QRectF(left, window_->frame().bottom(), kMenuWidth, height));
    auto* list = new MenuList(menuWindow_->quickWindow().contentItem(), menu, [this](const MenuItem& item) {
        // The window goes before the action runs: the action may end the process.
        const MenuItem chosen = item;
        closeMenu();
        perform(chosen);
    });
    list->setPosition(QPointF(0, 4));
    list->setSize(QSizeF(kMenuWidth, height - 8));
    menuWindow_->makeKeyAndOrderFront();
    return menuWindow_.get();
}

void SimulatedMenuBar::closeMenu() {
    if (!menuWindow_) return;
    menuWindow_->orderOut();
    // Deleted later: the close may come from the window's own click handler.
    QTimer::singleShot(0, qApp, [window = menuWindow_.release()] { delete window; });
}

void SimulatedMenuBar::perform(const MenuItem& item) {
    if (!item.separator && !item.action.empty()) Application::shared().sendAction(item.action);
}

bool SimulatedMenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
    if (!Window::from(static_cast<QWindow*>(watched))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_unknown || key->modifiers() == Qt::NoModifier) return false;
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const auto& menu : menus_)
        for (const auto& item : menu.items)
            if (!item.separator && !item.keyEquivalent.isEmpty() && item.keyEquivalent == pressed) {
                perform(item);
                return true;
            }
    return false;
}

} // namespace platform::qt
