// What the settings window shows above every page: the model's error banner and its device connection
// notice, with the actions that clear or answer them. Main thread.
#pragma once

#include "model/device_connection_notice.h"
#include "ui/bridge/page_object.h"

#include <optional>
#include <string>

namespace ui {

struct SettingsWindowState {
    std::optional<std::string> errorMessage;
    std::optional<DeviceConnectionNotice> notice;

    static SettingsWindowState of(const AppModel& model);
    bool operator==(const SettingsWindowState&) const = default;
};

class SettingsWindowPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY changed)
    // "重试切换" for a failed selection, "重试连接" otherwise.
    Q_PROPERTY(QString noticeRetryTitle READ noticeRetryTitle NOTIFY changed)
    // The trimmed detail; empty when there is none to show.
    Q_PROPERTY(QString noticeDetail READ noticeDetail NOTIFY changed)

  public:
    explicit SettingsWindowPage(AppModel& model, QObject* parent = nullptr);

    const SettingsWindowState& state() const { return state_; }
    bool hasError() const { return state_.errorMessage.has_value(); }
    QString errorMessage() const;
    bool hasNotice() const { return state_.notice.has_value(); }
    QString noticeTitle() const;
    QString noticeMessage() const;
    QString noticeRetryTitle() const;
    QString noticeDetail() const;

    // The banner's "xmark".
    Q_INVOKABLE void closeError();
    Q_INVOKABLE void retryNotice();
    Q_INVOKABLE void openBluetoothSettings();
    Q_INVOKABLE void dismissNotice();

  protected:
    bool reload() override;

  private:
    SettingsWindowState state_;
};

} // namespace ui
