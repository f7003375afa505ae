// The system status bar, simulated: `SimulatedMenuBar` is a frameless tool window on top, 24 high across the
// main screen's top. Status buttons sit from the right; while the application is active the titles of its
// main menu sit at the left, and a click on one opens that menu in a pop-up window (level above 100). Key
// equivalents of the menu (command maps to Ctrl) work in every window of ours. Clicks and wheel events on a
// status button are real Qt events. The strip follows the system's appearance (light or dark). For
// assistive technologies the strip is a menu bar whose menu titles are menus and whose status buttons are
// buttons named by their image's description, with a press action. Main thread.
#pragma once

#include "platform/dispatch.h"
#include "platform/qt/window.h"

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QQuickPaintedItem>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWheelEvent;

namespace platform::qt {

// The platform's square-length constant for a status item.
constexpr double kSquareStatusItemLength = -2;

struct MenuItem {
    QString title;      // empty for a separator
    std::string action; // the selector sent up the responder chain ("terminate:")
    QKeySequence keyEquivalent;
    bool separator = false;
    static MenuItem separatorItem() { return MenuItem{{}, {}, {}, true}; }
};

struct Menu {
    QString title;
    std::vector<MenuItem> items;
};

class StatusButton;

// One status item; its button is a square area of the strip.
class StatusItem {
  public:
    StatusButton& button() const { return *button_; }
    double length() const { return length_; }

  private:
    friend class SimulatedMenuBar;
    StatusItem(double length, StatusButton* button) : length_(length), button_(button) {}
    double length_;
    StatusButton* button_;
};

class StatusButton final : public QQuickPaintedItem {
    Q_OBJECT

  public:
    // The side of the drawn symbol, in points, and how long the pointer rests before the tooltip shows.
    static constexpr double kSymbolSide = 16;
    static constexpr double kToolTipDelay = 1.0; // s

    explicit StatusButton(QQuickItem* parent);
    ~StatusButton() override;

    // The symbol's name (a template image is drawn in the strip's ink, any other in its own colours).
    void setSymbol(const QString& name, const QString& accessibilityDescription, bool isTemplate);
    QString symbolName() const { return symbol_; }
    QString accessibilityDescription() const { return description_; }
    bool isTemplate() const { return template_; }
    // Where symbol pictures come from: a name and a pixel size give its coverage (alpha is the ink).
    // Without one the button draws nothing.
    using SymbolMasks = std::function<QImage(const QString& name, QSize pixels)>;
    void setSymbolMasks(SymbolMasks masks);
    // Shown when the pointer rests on the button, until it leaves or presses.
    void setToolTip(const QString& tip) { toolTip_ = tip; }
    QString toolTip() const { return toolTip_; }
    // The tooltip's window while it shows; nullptr otherwise.
    Window* toolTipWindow() const;
    // Run on a click (press and release inside) and on the accessible press action.
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void press() const {
        if (action_) action_();
    }
    // Sees every wheel event on the button (the scroll-volume gesture).
    void setWheelHandler(std::function<void(QWheelEvent&)> handler) { wheel_ = std::move(handler); }

    // The strip's window; nullptr when the button is not in one.
    Window* statusWindow() const;
    // The button's bounds in global coordinates.
    QRectF globalRect() const;

    void paint(QPainter* painter) override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

  private:
    void showToolTip();
    void hideToolTip();

    QString symbol_;
    QString description_;
    bool template_ = false;
    SymbolMasks masks_;
    QString toolTip_;
    CancelHandle toolTipTimer_;
    std::unique_ptr<Window> toolTipWindow_;
    std::function<void()> action_;
    std::function<void(QWheelEvent&)> wheel_;
};

class MenuTitle;

class SimulatedMenuBar final : public QObject {
    Q_OBJECT

  public:
    static constexpr double kHeight = 24;

    // The one strip of the process, made on first use across the main screen.
    static SimulatedMenuBar& system();
    // Tests: drops the strip and everything on it.
    static void reset();

    ~SimulatedMenuBar() override;

    // A new status item (square: as wide as the strip is high), left of the ones made before.
    StatusItem& statusItem(double length);
    const std::vector<std::unique_ptr<StatusItem>>& statusItems() const { return items_; }

    // The application's main menu; its titles show while the application is active.
    void setMainMenu(std::vector<Menu> menus);
    const std::vector<Menu>& mainMenu() const { return menus_; }
    // Opens the pop-up window of one top-level menu (by index); nullptr when there is none.
    Window* openMenu(std::size_t index);
    // The open pop-up menu window, if any.
    Window* openMenuWindow() const { return menuWindow_.get(); }
    void closeMenu();
    // Runs a menu item's action as a click on it would.
    void perform(const MenuItem& item);
    // The titles at the strip's left (empty while the application is inactive).
    std::vector<QString> visibleMenuTitles() const;

    Window& window() const { return *window_; }
    // Whether the strip is drawn dark (the system's appearance), and the colours it is drawn in.
    static bool isDark();
    static QColor stripColour();
    static QColor inkColour();
    // The titles at the strip's left, in order.
    const std::vector<MenuTitle*>& menuTitles() const { return titles_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SimulatedMenuBar();
    void layout();
    void applyAppearance();

    std::unique_ptr<Window> window_;
    std::vector<std::unique_ptr<StatusItem>> items_;
    std::vector<Menu> menus_;
    std::vector<MenuTitle*> titles_;
    std::unique_ptr<Window> menuWindow_;
};

} // namespace platform::qt
