// One device section of the mixer as QML sees it, for one direction: the current device's card (or the
// placeholder), its hardware controls, the fader in a one-row list keyed by the device's object id and UID
// (a new default device gets a new fader, which ends a drag), and the rows of the other shown devices keyed
// by bookmark id. Each invokable is one model operation. Changes arrive on the next Qt turn after the
// model's; only changed values notify. Main thread.
#pragma once

#include "ui/bridge/keyed_list_model.h"
#include "ui/kit/device_artwork_view.h"
#include "ui/panel/device_section_state.h"
#include "ui/panel/mixer_page_state.h"
#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

class DeviceSectionBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Device sections are made in C++ by the panel's bridge.")

    Q_PROPERTY(bool input READ input CONSTANT)
    // The section: the card while a remembered device is the default, else the placeholder.
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY hasCardChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    // The other shown devices. Roles: bookmarkID, bookmark, name, status (empty: none), help, enabled,
    // current, iconAccent, busy, cancelAccessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* rows READ rows CONSTANT)

    // The card (empty texts without one).
    Q_PROPERTY(ui::BookmarkValue bookmark READ bookmark NOTIFY bookmarkChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged) // empty: no caption line
    Q_PROPERTY(bool captionDanger READ captionDanger NOTIFY captionDangerChanged)
    Q_PROPERTY(bool hasLevel READ hasLevel NOTIFY hasLevelChanged)
    Q_PROPERTY(int level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString deviceHelp READ deviceHelp NOTIFY deviceHelpChanged)
    Q_PROPERTY(QString deviceAccessibleName READ deviceAccessibleName NOTIFY deviceAccessibleNameChanged)
    Q_PROPERTY(QString deviceAccessibleHint READ deviceAccessibleHint NOTIFY deviceAccessibleHintChanged)
    Q_PROPERTY(bool boosted READ boosted NOTIFY boostedChanged)
    Q_PROPERTY(QString boostHelp READ boostHelp NOTIFY boostHelpChanged)
    Q_PROPERTY(QString boostAccessibleName READ boostAccessibleName NOTIFY boostAccessibleNameChanged)
    Q_PROPERTY(QString boostAccessibleValue READ boostAccessibleValue NOTIFY boostAccessibleValueChanged)
    Q_PROPERTY(QString effectsHelp READ effectsHelp CONSTANT)
    Q_PROPERTY(QString effectsAccessibleName READ effectsAccessibleName NOTIFY effectsAccessibleNameChanged)
    Q_PROPERTY(bool showsProtectionRow READ showsProtectionRow NOTIFY showsProtectionRowChanged)

    // The controls.
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY hasDeviceChanged)
    Q_PROPERTY(bool hasFader READ hasFader NOTIFY hasFaderChanged)
    // One row while there is a fader. Roles: deviceID, deviceUID (pass both back to setVolume).
    Q_PROPERTY(ui::KeyedListModelBase* fader READ fader CONSTANT)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged) // 0 without one
    Q_PROPERTY(QString faderLabel READ faderLabel CONSTANT)
    Q_PROPERTY(bool faderEnabled READ faderEnabled NOTIFY faderEnabledChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged) // in place of the fader
    Q_PROPERTY(bool canMute READ canMute NOTIFY canMuteChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY muteSymbolChanged)
    Q_PROPERTY(bool muteEnabled READ muteEnabled NOTIFY muteEnabledChanged)
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY muteHelpChanged)
    Q_PROPERTY(QString muteAccessibleName READ muteAccessibleName NOTIFY muteAccessibleNameChanged)
    Q_PROPERTY(QString muteAccessibleValue READ muteAccessibleValue NOTIFY muteAccessibleValueChanged)

  public:
    DeviceSectionBridge(AppModel& model, bool input, QObject* parent = nullptr);
    ~DeviceSectionBridge() override;

    bool input() const { return input_; }
    bool hasCard() const { return card_.has_value(); }
    QString placeholder() const;
    KeyedListModelBase* rows() const;
    const std::vector<DeviceRowState>& rowStates() const;

    BookmarkValue bookmark() const { return card_ ? BookmarkValue(card_->bookmark) : BookmarkValue(); }
    QString name() const { return cardText(&CurrentDeviceCardState::name); }
    QString caption() const;
    bool captionDanger() const { return card_ && card_->captionIsDanger(); }
    bool hasLevel() const { return card_ && card_->level(); }
    int level() const;
    QString deviceHelp() const { return cardText(&CurrentDeviceCardState::deviceHelp); }
    QString deviceAccessibleName() const { return cardText(&CurrentDeviceCardState::deviceAccessibleName); }
    QString deviceAccessibleHint() const { return cardText(&CurrentDeviceCardState::deviceAccessibleHint); }
    bool boosted() const { return card_ && card_->boosted; }
    QString boostHelp() const { return cardText(&CurrentDeviceCardState::boostHelp); }
    QString boostAccessibleName() const { return cardText(&CurrentDeviceCardState::boostAccessibleName); }
    QString boostAccessibleValue() const { return cardText(&CurrentDeviceCardState::boostAccessibleValue); }
    QString effectsHelp() const;
    QString effectsAccessibleName() const { return cardText(&CurrentDeviceCardState::effectsAccessibleName); }
    bool showsProtectionRow() const { return card_ && card_->showsProtectionRow(); }

    bool hasDevice() const { return controls_.device.has_value(); }
    bool hasFader() const { return controls_.hasFader(); }
    KeyedListModelBase* fader() const;
    double volume() const;
    QString faderLabel() const;
    bool faderEnabled() const { return controls_.faderEnabled(); }
    QString note() const;
    bool canMute() const { return controls_.canMute; }
    bool muted() const { return controls_.muted; }
    QString muteSymbol() const;
    bool muteEnabled() const { return controls_.muteEnabled(); }
    QString muteHelp() const;
    QString muteAccessibleName() const;
    QString muteAccessibleValue() const;

    // The model operations.
    Q_INVOKABLE void toggleMute();
    // From the fader shown for (deviceID, deviceUID): dropped when the default device is gone or another
    // one, or the output is held by disconnect protection.
    Q_INVOKABLE void setVolume(uint deviceID, const QString& deviceUID, double value);
    // The card's device.
    Q_INVOKABLE void toggleBoost();
    Q_INVOKABLE void resumeProtectedAudio();
    // The shown device of this direction with that bookmark id; nothing when none is shown.
    Q_INVOKABLE void select(const QString& bookmarkID);
    // The cancel of the row of that bookmark id: stops a scene being applied, else cancels this direction's
    // pending selection. Nothing once that row is no longer connecting.
    Q_INVOKABLE void cancel(const QString& bookmarkID);

  signals:
    void hasCardChanged();
    void bookmarkChanged();
    void nameChanged();
    void captionChanged();
    void captionDangerChanged();
    void hasLevelChanged();
    void levelChanged();
    void deviceHelpChanged();
    void deviceAccessibleNameChanged();
    void deviceAccessibleHintChanged();
    void boostedChanged();
    void boostHelpChanged();
    void boostAccessibleNameChanged();
    void boostAccessibleValueChanged();
    void effectsAccessibleNameChanged();
    void showsProtectionRowChanged();
    void hasDeviceChanged();
    void hasFaderChanged();
    void volumeChanged();
    void faderEnabledChanged();
    void noteChanged();
    void canMuteChanged();
    void mutedChanged();
    void muteSymbolChanged();
    void muteEnabledChanged();
    void muteHelpChanged();
    void muteAccessibleNameChanged();
    void muteAccessibleValueChanged();

  protected:
    void update() override;

  private:
    struct FaderRow {
        AudioObjectID id = 0;
        QString uid;
        bool operator==(const FaderRow&) const = default;
    };
    // A text of the card; empty without one.
    QString cardText(std::string (CurrentDeviceCardState::*read)() const) const;
    // The card and the controls as the model has them now.
    std::pair<std::optional<CurrentDeviceCardState>, DeviceControlsState> readCard() const;
    // Hands the lists their rows when they changed, applied at once: this runs on a Qt turn of its own.
    void readLists();

    const bool input_;
    std::optional<CurrentDeviceCardState> card_;
    DeviceControlsState controls_;
    std::unique_ptr<KeyedListModel<DeviceRowState>> rows_;
    std::unique_ptr<KeyedListModel<FaderRow>> fader_;
};

} // namespace ui
