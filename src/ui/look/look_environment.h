// What every themed view's colours depend on, in one place: the published theme (AppearanceState), the
// system appearance and accessibility options (the Qt stand-ins), the application's appearance (set by the
// model) and per-window overrides. A window is dark by its own override, else by the application's
// appearance, else by the system's. changed() follows any change that can alter a colour anywhere;
// windowChanged(window) a change of one window's override. Main thread.
#pragma once

#include "settings/interface_settings.h"
#include "ui/look/appearance_palette.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QQuickItem;
class QWindow;

namespace ui {

class AppModelBridge;

class LookEnvironment final : public QObject {
    Q_OBJECT

  public:
    // The one environment, made on first use (needs a QGuiApplication) and kept for the process.
    static LookEnvironment& shared();

    AppearanceTheme theme() const { return theme_; }
    bool systemDark() const;
    // The application's appearance as last read: none follows the system.
    std::optional<bool> applicationDark() const { return applicationDark_; }
    // Reads the application's appearance again (after the model set it).
    void refreshApplicationAppearance();
    // Re-reads the application's appearance after every model turn the bridge applies.
    void follow(AppModelBridge& bridge);

    // A window's own appearance: dark, light, or none to follow the application.
    static void setWindowAppearance(QWindow* window, std::optional<bool> dark);
    static std::optional<bool> windowAppearance(const QWindow* window);
    // Whether colours in that window (none: a view in no window) resolve dark.
    bool isDark(const QWindow* window) const;

    // A colour as it resolves in `window` now (the published theme, the window's appearance, increase
    // contrast). C++ items read their colours here and again from watch(), so they re-colour on every
    // change.
    std::uint32_t color(ThemeColor color, const QWindow* window) const;
    std::uint32_t color(SystemColor color, const QWindow* window) const;

    bool increaseContrast() const;
    bool reduceTransparency() const;
    bool reduceMotion() const;
    bool differentiateWithoutColor() const;

    // Runs refresh after every change that can alter a colour of `item`: any change() and an override of
    // the window the item is in at the time. The connections end with the item.
    void watch(QQuickItem* item, std::function<void()> refresh);

  signals:
    void changed();
    void windowChanged(QWindow* window);

  private:
    LookEnvironment();
    AppearanceTheme theme_ = AppearanceTheme::classic;
    std::optional<bool> applicationDark_;
};

} // namespace ui
