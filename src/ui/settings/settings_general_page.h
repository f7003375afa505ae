// The general page's QML object: its switches from GeneralPageState and one invokable per control.
// Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/settings/settings_general_state.h"

namespace ui {

class GeneralPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool processingEnabled READ processingEnabled NOTIFY changed)
    Q_PROPERTY(bool rememberApps READ rememberApps NOTIFY changed)
    Q_PROPERTY(bool rememberDevices READ rememberDevices NOTIFY changed)
    Q_PROPERTY(bool protectionEnabled READ protectionEnabled NOTIFY changed)
    Q_PROPERTY(bool loginEnabled READ loginEnabled NOTIFY changed)
    Q_PROPERTY(bool showsLoginApproval READ showsLoginApproval NOTIFY changed)
    Q_PROPERTY(bool scrollVolume READ scrollVolume NOTIFY changed)

  public:
    explicit GeneralPage(AppModel& model, QObject* parent = nullptr);

    const GeneralPageState& state() const { return state_; }
    bool processingEnabled() const { return state_.processingEnabled; }
    bool rememberApps() const { return state_.rememberApps; }
    bool rememberDevices() const { return state_.rememberDevices; }
    bool protectionEnabled() const { return state_.protectionEnabled; }
    bool loginEnabled() const { return state_.loginEnabled; }
    bool showsLoginApproval() const { return state_.showsLoginApproval; }
    bool scrollVolume() const { return state_.scrollVolume; }

    Q_INVOKABLE void setProcessing(bool enabled);
    // Written into the preferences directly, then saved; the store leaves the applications' levels out of
    // the file while it is off.
    Q_INVOKABLE void setRememberApps(bool remember);
    Q_INVOKABLE void setRememberDevices(bool remember);
    Q_INVOKABLE void setProtectionEnabled(bool enabled);
    Q_INVOKABLE void setLogin(bool enabled);
    Q_INVOKABLE void setScrollVolume(bool enabled);
    // Each time the page shows.
    Q_INVOKABLE void refreshLogin();
    Q_INVOKABLE void openLoginItemSettings();
    Q_INVOKABLE void openAudioPermission();
    // "退出 Brevaly": the one termination path, which writes a change still waiting for its save.
    Q_INVOKABLE void quit();

  protected:
    bool reload() override;

  private:
    GeneralPageState state_;
};

} // namespace ui
