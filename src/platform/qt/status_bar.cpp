#include "platform/qt/status_bar.h"

#include "platform/qt/application.h"
#include "platform/qt/screens.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QTimer>
#include <QWheelEvent>

namespace platform::qt {
namespace {

constexpr double kRowHeight = 22;
constexpr double kMenuWidth = 220;
const QColor kStripColour(236, 236, 236, 235);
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
        painter->setPen(kTextColour);
        painter->drawText(boundingRect(), Qt::AlignCenter, title_);
    }
    const QString& title() const { return title_; }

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

StatusButton::StatusButton(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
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
    // A placeholder glyph until the symbol artwork exists: five bars of a waveform.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kTextColour);
    const double heights[] = {0.3, 0.6, 1.0, 0.6, 0.3};
    const double barWidth = width() / 12;
    for (int i = 0; i < 5; ++i) {
        const double h = heights[i] * height() * 0.6;
        painter->drawRoundedRect(QRectF(width() * 0.2 + i * barWidth * 1.5, (height() - h) / 2, barWidth, h),
                                 1, 1);
    }
}

void StatusButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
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

SimulatedMenuBar::SimulatedMenuBar() : window_(std::make_unique<Window>()) {
    window_->setTitle(QStringLiteral("Brevaly menu bar"));
    window_->setLevel(Window::kStatusLevel);
    window_->setCanBecomeKey(false);
    window_->quickWindow().setColor(kStripColour);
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
