// The automation status row: the call-ducking card while a call is ducked (its text and the pause or resume
// button) and the transient notice of a bulk action. A plain state read from the model, and its bridge with
// the card's one action. Changes arrive on the next Qt turn after the model's; only changed values notify.
// Main thread.
#pragma once

#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>

namespace ui {

struct AutomationStatusState {
    bool showsCall = false; // while call ducking is active, paused or not
    bool paused = false;
    std::optional<std::string> notice;

    static AutomationStatusState of(const AppModel& model);

    std::string callText() const { return paused ? "通话降音已暂停" : "通话降音中"; }
    std::string callButtonTitle() const { return paused ? "恢复" : "暂停"; }

    bool operator==(const AutomationStatusState&) const = default;
};

class AutomationStatusBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The automation row's bridge is made in C++ around the application model.")

    Q_PROPERTY(bool showsCall READ showsCall NOTIFY showsCallChanged)
    Q_PROPERTY(QString callText READ callText NOTIFY callTextChanged)
    Q_PROPERTY(QString callButtonTitle READ callButtonTitle NOTIFY callButtonTitleChanged)
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY showsNoticeChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged) // empty without one

  public:
    explicit AutomationStatusBridge(AppModel& model, QObject* parent = nullptr);

    const AutomationStatusState& state() const { return state_; }
    bool showsCall() const { return state_.showsCall; }
    QString callText() const { return QString::fromStdString(state_.callText()); }
    QString callButtonTitle() const { return QString::fromStdString(state_.callButtonTitle()); }
    bool showsNotice() const { return state_.notice.has_value(); }
    QString notice() const { return state_.notice ? QString::fromStdString(*state_.notice) : QString(); }

    // "暂停" / "恢复": flips the pause of the call being ducked; nothing without one.
    Q_INVOKABLE void toggleCallDuckingPause();

  signals:
    void showsCallChanged();
    void callTextChanged();
    void callButtonTitleChanged();
    void showsNoticeChanged();
    void noticeChanged();

  protected:
    void update() override;

  private:
    AutomationStatusState state_;
};

} // namespace ui
