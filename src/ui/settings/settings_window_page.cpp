#include "ui/settings/settings_window_page.h"

namespace ui {

SettingsWindowState SettingsWindowState::of(const AppModel& model) {
    return {model.errorMessage.get(), model.deviceConnectionNotice.get()};
}

SettingsWindowPage::SettingsWindowPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::errorMessage, ModelField::deviceConnectionNotice}, parent),
      state_(SettingsWindowState::of(model)) {}

bool SettingsWindowPage::reload() {
    return replace(state_, SettingsWindowState::of(model()));
}

QString SettingsWindowPage::errorMessage() const {
    return state_.errorMessage ? QString::fromStdString(*state_.errorMessage) : QString();
}

QString SettingsWindowPage::noticeTitle() const {
    return state_.notice ? QString::fromStdString(state_.notice->title()) : QString();
}

QString SettingsWindowPage::noticeMessage() const {
    return state_.notice ? QString::fromStdString(state_.notice->message()) : QString();
}

QString SettingsWindowPage::noticeRetryTitle() const {
    return state_.notice ? QString::fromStdString(state_.notice->retryTitle()) : QString();
}

QString SettingsWindowPage::noticeDetail() const {
    const std::optional<std::string> shown = state_.notice ? state_.notice->shownDetail() : std::nullopt;
    return shown ? QString::fromStdString(*shown) : QString();
}

void SettingsWindowPage::closeError() {
    model().errorMessage = std::nullopt;
}

void SettingsWindowPage::retryNotice() {
    model().retryDeviceConnectionNotice();
}

void SettingsWindowPage::openBluetoothSettings() {
    model().openBluetoothSettings();
}

void SettingsWindowPage::dismissNotice() {
    model().deviceConnectionNotice = std::nullopt;
}

} // namespace ui
