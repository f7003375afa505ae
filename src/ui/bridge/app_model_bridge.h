// The application model as QML sees it: one typed property with its own NOTIFY signal per published value
// it exposes (here the effective interface settings, read from the model's preferences), and one
// invokable per model operation. The model's change notification (once per model turn) is applied on the
// next turn of the Qt event loop, so a control whose own press changes what it shows is never rebuilt
// inside its handler; each signal is emitted only when its value really changed. The model outlives the
// bridge. Main thread.
#pragma once

#include "model/app_model.h"
#include "ui/bridge/model_turn_observer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class AppModelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The model bridge is made in C++ around the application model.")

    // The effective interface settings (the defaults when no advanced record is stored), from the
    // published preferences.
    Q_PROPERTY(QString themeID READ themeID NOTIFY themeIDChanged)
    Q_PROPERTY(QString appearanceMode READ appearanceMode NOTIFY appearanceModeChanged)
    Q_PROPERTY(QString deviceIconStyle READ deviceIconStyle NOTIFY deviceIconStyleChanged)
    Q_PROPERTY(double glassDensity READ glassDensity NOTIFY glassDensityChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(bool showInput READ showInput NOTIFY showInputChanged)
    Q_PROPERTY(bool showAppIcons READ showAppIcons NOTIFY showAppIconsChanged)
    Q_PROPERTY(bool showStatus READ showStatus NOTIFY showStatusChanged)
    Q_PROPERTY(bool scrollVolume READ scrollVolume NOTIFY scrollVolumeChanged)
    Q_PROPERTY(bool hudEnabled READ hudEnabled NOTIFY hudEnabledChanged)
    Q_PROPERTY(QString hudPosition READ hudPosition NOTIFY hudPositionChanged)
    Q_PROPERTY(QString hudStyle READ hudStyle NOTIFY hudStyleChanged)
    // Preferences.processingEnabled.
    Q_PROPERTY(bool processingEnabled READ processingEnabled NOTIFY processingEnabledChanged)
    // The application that plays solo; empty when none.
    Q_PROPERTY(QString soloAppID READ soloAppID NOTIFY soloAppIDChanged)

  public:
    explicit AppModelBridge(AppModel& model, QObject* parent = nullptr);
    ~AppModelBridge() override;

    AppModel& model() const { return model_; }

    // The theme in effect ("classic" when none or an unknown one is stored).
    QString themeID() const { return QString::fromUtf8(rawValue(interface_.theme()).data()); }
    // The mode in effect ("system" when none or an unknown one is stored).
    QString appearanceMode() const { return QString::fromUtf8(rawValue(interface_.mode()).data()); }
    QString deviceIconStyle() const { return QString::fromUtf8(rawValue(interface_.iconStyle()).data()); }
    // Clamped to 0...1; 0.35 when absent or not finite.
    double glassDensity() const { return interface_.glassDensity(); }
    bool compact() const { return interface_.compact; }
    bool showInput() const { return interface_.showInput; }
    bool showAppIcons() const { return interface_.showAppIcons; }
    bool showStatus() const { return interface_.showStatus; }
    bool scrollVolume() const { return interface_.scrollVolume; }
    bool hudEnabled() const { return interface_.hudEnabled; }
    QString hudPosition() const { return QString::fromStdString(interface_.hudPosition); }
    QString hudStyle() const { return QString::fromStdString(interface_.hudStyle); }
    bool processingEnabled() const { return processingEnabled_; }
    QString soloAppID() const { return QString::fromStdString(soloAppID_.value_or(std::string())); }

    // The model operations. A theme or mode text that names none is refused with a warning.
    Q_INVOKABLE void setAppearanceTheme(const QString& themeID);
    Q_INVOKABLE void setAppearanceMode(const QString& mode);
    Q_INVOKABLE void setPanelGlassDensity(double density);
    Q_INVOKABLE void setCompact(bool compact);
    Q_INVOKABLE void setScrollVolume(bool enabled);
    Q_INVOKABLE void setProcessing(bool enabled);
    Q_INVOKABLE void toggleSolo(const QString& appID);

    // Applies a model turn already announced now, instead of on the next event-loop turn (tests).
    void applyNow();
    // Model turns applied that changed at least one property.
    std::uint64_t appliedTurns() const { return appliedTurns_; }

  signals:
    void themeIDChanged();
    void appearanceModeChanged();
    void deviceIconStyleChanged();
    void glassDensityChanged();
    void compactChanged();
    void showInputChanged();
    void showAppIconsChanged();
    void showStatusChanged();
    void scrollVolumeChanged();
    void hudEnabledChanged();
    void hudPositionChanged();
    void hudStyleChanged();
    void processingEnabledChanged();
    void soloAppIDChanged();
    // After the signals of one model turn, when any property changed.
    void turnApplied();

  private:
    void apply();

    AppModel& model_;
    InterfaceSettings interface_;
    bool processingEnabled_ = false;
    std::optional<std::string> soloAppID_;
    std::uint64_t appliedTurns_ = 0;
    ModelTurnObserver turns_;
};

} // namespace ui
