/*
 * Connects the general page's controls to the application model. Each setter passes its value to
 * the model and leaves state_ alone; what the page shows changes only when reload takes a fresh
 * snapshot and swaps it in. The constructor takes the first snapshot itself, so the getters have
 * real values before any reload. Opening the login item settings and quitting go to the platform
 * layer instead.
 */
#include "ui/settings/settings_general_page.h"

#include "platform/login_item.h"
#include "platform/qt/application.h"

#include <utility>

namespace ui {

GeneralPage::GeneralPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences, ModelField::loginEnabled, ModelField::loginNeedsApproval},
                 parent),
      state_(GeneralPageState::of(model)) {}

bool GeneralPage::reload() {
    return replace(state_, GeneralPageState::of(model()));
}

void GeneralPage::setProcessing(bool enabled) {
    model().setProcessing(enabled);
}

void GeneralPage::setRememberApps(bool remember) {
    // Setting the value already stored returns before edit() and save(), so it causes neither a
    // change nor a write.
    if (model().preferences->rememberApps == remember) return;
    model().preferences.edit().rememberApps = remember;
    model().save();
}

void GeneralPage::setRememberDevices(bool remember) {
    model().setRememberDevices(remember);
}

void GeneralPage::setProtectionEnabled(bool enabled) {
    model().setProtectionEnabled(enabled);
}

void GeneralPage::setLogin(bool enabled) {
    model().setLogin(enabled);
}

void GeneralPage::setScrollVolume(bool enabled) {
    model().setScrollVolume(enabled);
}

void GeneralPage::refreshLogin() {
    model().refreshLogin();
}

void GeneralPage::openLoginItemSettings() {
    platform::MainAppService::openSystemSettingsLoginItems();
}

void GeneralPage::openAudioPermission() {
    model().openAudioPermission();
}

void GeneralPage::quit() {
    platform::qt::Application::shared().terminate();
}

} // namespace ui
