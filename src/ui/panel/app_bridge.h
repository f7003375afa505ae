// One application as its row, its controls and its route menu see it: a typed property per field of its
// AppPanelState and one invokable per model operation. PanelBridge makes and updates it on the Qt turn after
// a model turn; a property notifies only when its value changed. The model outlives it. Main thread.
#pragma once

#include "ui/bridge/keyed_list_model.h"
#include "ui/panel/app_panel_state.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace ui {

class AppBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Application items are made by the panel bridge.")

    Q_PROPERTY(QString appID READ appID CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    // "paused", "idle", "pending", "active" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool quiet READ quiet NOTIFY quietChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY badgeChanged)    // empty: none
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged) // empty: none
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY statusSymbolChanged)
    // The processing-error view: its sentence and the engine's text (empty without a failure).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    // The icon: a PNG file, or else a symbol.
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY iconChanged)
    Q_PROPERTY(QString iconSymbol READ iconSymbol NOTIFY iconChanged)
    Q_PROPERTY(QString iconPath READ iconPath NOTIFY iconChanged) // the PNG file's path; empty for a symbol
    Q_PROPERTY(QString identityHelp READ identityHelp NOTIFY identityHelpChanged)
    Q_PROPERTY(
        QString identityAccessibleName READ identityAccessibleName NOTIFY identityAccessibleNameChanged)

    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeLabel READ volumeLabel NOTIFY volumeLabelChanged)

    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY muteSymbolChanged)
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY muteHelpChanged)
    Q_PROPERTY(QString muteAccessibleName READ muteAccessibleName NOTIFY muteAccessibleNameChanged)
    Q_PROPERTY(QString muteAccessibleValue READ muteAccessibleValue NOTIFY muteAccessibleValueChanged)

    Q_PROPERTY(bool soloActive READ soloActive NOTIFY soloActiveChanged)
    Q_PROPERTY(QString soloSymbol READ soloSymbol CONSTANT)
    Q_PROPERTY(QString soloHelp READ soloHelp NOTIFY soloHelpChanged)
    Q_PROPERTY(QString soloAccessibleName READ soloAccessibleName NOTIFY soloAccessibleNameChanged)
    Q_PROPERTY(QString soloAccessibleValue READ soloAccessibleValue NOTIFY soloAccessibleValueChanged)

    // The route pill. `ear` is 0 (both), 1 (left) or 2 (right).
    Q_PROPERTY(int ear READ ear NOTIFY earChanged)
    Q_PROPERTY(QString earText READ earText NOTIFY earTextChanged)
    Q_PROPERTY(bool oneEar READ oneEar NOTIFY oneEarChanged)
    Q_PROPERTY(QString routeText READ routeText NOTIFY routeTextChanged)
    Q_PROPERTY(bool pillHighlighted READ pillHighlighted NOTIFY pillHighlightedChanged)
    Q_PROPERTY(QString pillCompactText READ pillCompactText NOTIFY pillCompactTextChanged)
    Q_PROPERTY(QString pillCompactSymbol READ pillCompactSymbol NOTIFY pillCompactSymbolChanged)
    Q_PROPERTY(QString pillHelp READ pillHelp NOTIFY pillHelpChanged)
    Q_PROPERTY(QString pillAccessibleName READ pillAccessibleName NOTIFY pillAccessibleNameChanged)
    Q_PROPERTY(QString pillAccessibleValue READ pillAccessibleValue NOTIFY pillAccessibleValueChanged)

    // The route menu: the ear choices (roles channel, title, checked), the follow item, the outputs (roles
    // deviceID, title, name, checked, offline), and its fixed texts.
    Q_PROPERTY(ui::KeyedListModelBase* earChoices READ earChoices CONSTANT)
    Q_PROPERTY(QString followTitle READ followTitle NOTIFY followTitleChanged)
    Q_PROPERTY(bool followChecked READ followChecked NOTIFY followCheckedChanged)
    Q_PROPERTY(ui::KeyedListModelBase* outputChoices READ outputChoices CONSTANT)
    Q_PROPERTY(QString earSectionTitle READ earSectionTitle CONSTANT)
    Q_PROPERTY(QString earNote READ earNote CONSTANT)
    Q_PROPERTY(QString outputSectionTitle READ outputSectionTitle CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)

    // The whole route menu as PanelMenu rows: section titles, ear and output choices with their checks,
    // the note, a divider and the settings item. A row's "value" goes back to chooseRouteItem.
    Q_PROPERTY(QVariantList routeMenuItems READ routeMenuItems NOTIFY routeMenuItemsChanged)

    // The caption while the own output is offline; empty otherwise.
    Q_PROPERTY(QString offlineCaption READ offlineCaption NOTIFY offlineCaptionChanged)

  public:
    AppBridge(AppModel& model, AppPanelState state, QObject* parent = nullptr);
    ~AppBridge() override;

    const AppPanelState& state() const { return state_; }
    // Takes the application's new state, emitting the signals of the values that changed.
    void update(AppPanelState next);

    QString appID() const { return appID_; }
    bool running() const { return state_.running; }
    bool saved() const { return state_.saved; }
    QString phase() const;
    bool quiet() const { return state_.row.quiet; }
    bool failed() const { return state_.row.failed; }
    QString badge() const { return text(state_.row.badge); }
    QString notice() const { return text(state_.row.notice); }
    QString statusSymbol() const { return text(state_.statusSymbol); }
    QString errorMessage() const { return text(state_.errorMessage()); }
    QString errorText() const { return text(state_.errorText()); }
    QString name() const { return text(state_.name); }
    QUrl iconSource() const;
    QString iconSymbol() const { return text(state_.icon.symbol); }
    QString iconPath() const { return text(state_.icon.path); }
    QString identityHelp() const { return text(state_.identityHelp); }
    QString identityAccessibleName() const { return text(state_.identityAccessibleName); }
    double volume() const { return state_.volume; }
    QString volumeLabel() const { return text(state_.volumeLabel); }
    bool muted() const { return state_.mute.active; }
    QString muteSymbol() const { return text(state_.mute.symbol); }
    QString muteHelp() const { return text(state_.mute.help); }
    QString muteAccessibleName() const { return text(state_.mute.accessibleName); }
    QString muteAccessibleValue() const { return text(state_.mute.accessibleValue); }
    bool soloActive() const { return state_.solo.active; }
    QString soloSymbol() const { return text(state_.solo.symbol); }
    QString soloHelp() const { return text(state_.solo.help); }
    QString soloAccessibleName() const { return text(state_.solo.accessibleName); }
    QString soloAccessibleValue() const { return text(state_.solo.accessibleValue); }
    int ear() const { return static_cast<int>(state_.pill.ear); }
    QString earText() const { return text(state_.pill.earText); }
    bool oneEar() const { return state_.pill.oneEar; }
    QString routeText() const { return text(state_.pill.routeText); }
    bool pillHighlighted() const { return state_.pill.highlighted; }
    QString pillCompactText() const { return text(state_.pill.compactText); }
    QString pillCompactSymbol() const { return text(state_.pill.compactSymbol); }
    QString pillHelp() const { return text(state_.pill.help); }
    QString pillAccessibleName() const { return text(state_.pill.accessibleName); }
    QString pillAccessibleValue() const { return text(state_.pill.accessibleValue); }
    KeyedListModelBase* earChoices() const;
    QString followTitle() const { return text(state_.followTitle); }
    bool followChecked() const { return state_.followChecked; }
    KeyedListModelBase* outputChoices() const;
    QString earSectionTitle() const { return AppPanelState::earSectionTitle; }
    QString earNote() const { return AppPanelState::earNote; }
    QString outputSectionTitle() const { return AppPanelState::outputSectionTitle; }
    QString settingsTitle() const { return AppPanelState::settingsTitle; }
    QString offlineCaption() const { return text(state_.offlineCaption); }
    QVariantList routeMenuItems() const;

    // The model operations, one each, on this application's id. Choosing the ear or the output in force
    // (as the model holds it when the choice arrives) does nothing; an ear outside 0...2 is refused with a
    // warning. An empty device id chooses to follow the system output.
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleSolo();
    Q_INVOKABLE void chooseEar(int channel);
    Q_INVOKABLE void chooseOutput(const QString& deviceID);
    // Lets the engine set up failed applications again, then reconciles.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openAudioPermission();
    // A route menu row's value: an ear, an output (empty: follow the system) or the settings item (open).
    // Read against the model when it arrives, as chooseEar and chooseOutput; anything else is refused
    // with a warning.
    Q_INVOKABLE void chooseRouteItem(const QVariant& value);

  signals:
    // Asks for this application's detail page.
    void open(const QString& appID);

    void runningChanged();
    void savedChanged();
    void phaseChanged();
    void quietChanged();
    void failedChanged();
    void badgeChanged();
    void noticeChanged();
    void statusSymbolChanged();
    void errorMessageChanged();
    void errorTextChanged();
    void nameChanged();
    void iconChanged();
    void identityHelpChanged();
    void identityAccessibleNameChanged();
    void volumeChanged();
    void volumeLabelChanged();
    void mutedChanged();
    void muteSymbolChanged();
    void muteHelpChanged();
    void muteAccessibleNameChanged();
    void muteAccessibleValueChanged();
    void soloActiveChanged();
    void soloHelpChanged();
    void soloAccessibleNameChanged();
    void soloAccessibleValueChanged();
    void earChanged();
    void earTextChanged();
    void oneEarChanged();
    void routeTextChanged();
    void pillHighlightedChanged();
    void pillCompactTextChanged();
    void pillCompactSymbolChanged();
    void pillHelpChanged();
    void pillAccessibleNameChanged();
    void pillAccessibleValueChanged();
    void followTitleChanged();
    void followCheckedChanged();
    void offlineCaptionChanged();
    void routeMenuItemsChanged();

  private:
    static QString text(const std::string& value) { return QString::fromStdString(value); }
    static QString text(const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString();
    }
    void setChoices();

    AppModel& model_;
    const QString appID_;
    const std::string id_;
    AppPanelState state_;
    std::unique_ptr<KeyedListModel<EarChoice>> ears_;
    std::unique_ptr<KeyedListModel<OutputChoice>> outputs_;
};

} // namespace ui
