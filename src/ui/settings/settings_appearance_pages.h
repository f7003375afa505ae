// The appearance section's QML objects: the interface options (main-panel switches, the volume display with
// its two menus) and the appearance options (mode, theme swatches, icon styles, glass density), each over
// its plain state, with one invokable per control. A menu value or an index that names no option is
// refused with a warning. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/settings/settings_interface_state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

class InterfaceOptionsPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(bool showInput READ showInput NOTIFY changed)
    Q_PROPERTY(bool showAppIcons READ showAppIcons NOTIFY changed)
    Q_PROPERTY(bool hudEnabled READ hudEnabled NOTIFY changed)
    // The menus' faces (also their accessible values) and the checked entry, -1 for none.
    Q_PROPERTY(QString hudPositionTitle READ hudPositionTitle NOTIFY changed)
    Q_PROPERTY(int hudPositionChecked READ hudPositionChecked NOTIFY changed)
    Q_PROPERTY(QString hudStyleTitle READ hudStyleTitle NOTIFY changed)
    Q_PROPERTY(int hudStyleChecked READ hudStyleChecked NOTIFY changed)
    // The menus' entries, in order.
    Q_PROPERTY(QList<QString> hudPositionTitles READ hudPositionTitles CONSTANT)
    Q_PROPERTY(QList<QString> hudStyleTitles READ hudStyleTitles CONSTANT)

  public:
    explicit InterfaceOptionsPage(AppModel& model, QObject* parent = nullptr);

    const InterfaceOptionsState& state() const { return state_; }
    bool compact() const { return state_.compact; }
    bool showInput() const { return state_.showInput; }
    bool showAppIcons() const { return state_.showAppIcons; }
    bool hudEnabled() const { return state_.hudEnabled; }
    QString hudPositionTitle() const;
    int hudPositionChecked() const;
    QString hudStyleTitle() const;
    int hudStyleChecked() const;
    QStringList hudPositionTitles() const;
    QStringList hudStyleTitles() const;

    Q_INVOKABLE void setCompact(bool compact);
    Q_INVOKABLE void setShowInput(bool show);
    Q_INVOKABLE void setShowAppIcons(bool show);
    Q_INVOKABLE void setHudEnabled(bool enabled);
    // The entry chosen, by its index in the menu; re-choosing the current one is passed on too.
    Q_INVOKABLE void chooseHudPosition(int index);
    Q_INVOKABLE void chooseHudStyle(int index);
    // "预览浮窗": the display once, for the output.
    Q_INVOKABLE void previewHUD();

  protected:
    bool reload() override;

  private:
    InterfaceOptionsState state_;
};

class AppearanceOptionsPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(QList<QString> modeTitles READ modeTitles CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY changed)
    Q_PROPERTY(QStringList themeIDs READ themeIDs CONSTANT)
    Q_PROPERTY(QStringList themeNames READ themeNames CONSTANT)
    Q_PROPERTY(QStringList themeAccessibleNames READ themeAccessibleNames CONSTANT)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY changed)
    // Each swatch in its own theme's colours: the tile's gradient, its symbols and its stripe.
    Q_PROPERTY(QList<QColor> swatchStartColors READ swatchStartColors CONSTANT)
    Q_PROPERTY(QList<QColor> swatchEndColors READ swatchEndColors CONSTANT)
    Q_PROPERTY(QList<QColor> swatchTextColors READ swatchTextColors CONSTANT)
    Q_PROPERTY(QList<QColor> swatchStripeColors READ swatchStripeColors CONSTANT)
    Q_PROPERTY(QStringList iconStyleNames READ iconStyleNames CONSTANT)
    Q_PROPERTY(QStringList iconStyleHelps READ iconStyleHelps CONSTANT)
    Q_PROPERTY(QStringList iconStyleAccessibleNames READ iconStyleAccessibleNames CONSTANT)
    Q_PROPERTY(int iconStyleIndex READ iconStyleIndex NOTIFY changed)
    // Clamped to 0...1; 0.35 when absent or not finite.
    Q_PROPERTY(double density READ density NOTIFY changed)
    Q_PROPERTY(QString densityAccessibleValue READ densityAccessibleValue NOTIFY changed)

  public:
    explicit AppearanceOptionsPage(AppModel& model, QObject* parent = nullptr);

    const AppearanceOptionsState& state() const { return state_; }
    QStringList modeTitles() const;
    int modeIndex() const;
    QStringList themeIDs() const;
    QStringList themeNames() const;
    QStringList themeAccessibleNames() const;
    int themeIndex() const;
    QList<QColor> swatchStartColors() const;
    QList<QColor> swatchEndColors() const;
    QList<QColor> swatchTextColors() const;
    QList<QColor> swatchStripeColors() const;
    QStringList iconStyleNames() const;
    QStringList iconStyleHelps() const;
    QStringList iconStyleAccessibleNames() const;
    int iconStyleIndex() const;
    double density() const { return state_.density; }
    QString densityAccessibleValue() const;

    // A selectable button's spoken value, "已选择" or "未选择".
    Q_INVOKABLE QString selectionValue(bool selected) const;

    Q_INVOKABLE void chooseMode(int index);
    // Always writes, also for the current theme.
    Q_INVOKABLE void chooseTheme(int index);
    // Writes nothing for the style already selected.
    Q_INVOKABLE void chooseIconStyle(int index);
    Q_INVOKABLE void setDensity(double density);
    // "恢复默认".
    Q_INVOKABLE void restoreDensity();

  protected:
    bool reload() override;

  private:
    AppearanceOptionsState state_;
};

} // namespace ui
