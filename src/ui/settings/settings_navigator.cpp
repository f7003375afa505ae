/*
 * Keeps two copies of the navigation, the one steps act on and the one the properties read, and
 * brings the second up to the first once per event-loop turn. A step changes navigation_, whose
 * onChange queues applyNow; that compares both copies, moves shown_ along and emits the signals.
 * Indexes coming from QML are checked and turned into enum values before they reach the
 * navigation.
 */
#include "ui/settings/settings_navigator.h"

#include "ui/bridge/qml_text.h"
#include "ui/settings/settings_sidebar_artwork.h"
#include "ui/settings/settings_sidebar_state.h"

#include <QMetaObject>
#include <QtGlobal>

namespace ui {

namespace {

// A value that is not in the array gives 0, the first entry, so the result is a valid index for a
// non-empty array.
template <typename T, std::size_t N> int indexOf(const std::array<T, N>& all, T value) {
    for (std::size_t i = 0; i < N; ++i)
        if (all[i] == value) return static_cast<int>(i);
    return 0;
}

// The sign is tested before the cast, because -1 as size_t would be a huge number. With N = 3,
// indexes 0 to 2 give a pointer into the array; 3 and -1 log a warning and give null, on which the
// callers do nothing.
template <typename T, std::size_t N> const T* at(const std::array<T, N>& all, int index, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        qWarning("SettingsNavigator::%s: no entry %d", what, index);
        return nullptr;
    }
    return &all[static_cast<std::size_t>(index)];
}

} // namespace

SettingsNavigator::SettingsNavigator(QObject* parent) : QObject(parent) {
    navigation_.onChange = [this](const NavigationChange&) { schedule(); };
}

// Several steps in one turn share one queued call: selecting a section and then a tab queues
// applyNow once and leads to one `changed`. With this object as the context, Qt drops the call if
// the object is destroyed first.
void SettingsNavigator::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { applyNow(); }, Qt::QueuedConnection);
}

void SettingsNavigator::applyNow() {
    if (!scheduled_) return;
    // Cleared before the signals go out, so a step taken in one of their handlers queues a turn of
    // its own. After a direct call, the call still queued finds the flag false and returns.
    scheduled_ = false;
    NavigationChange change;
    change.section = shown_.section() != navigation_.section();
    change.deviceTab = shown_.deviceTab() != navigation_.deviceTab();
    change.sceneID = shown_.sceneID() != navigation_.sceneID();
    // Against what is shown: a scene opened and closed again within the turn rebuilds nothing, and a
    // section that came and went did not bring the devices page.
    if (!change.any()) return;
    // open() clears the scene, so it must come before openScene(). shown_ has no onChange handler,
    // so these steps schedule nothing.
    shown_.open(navigation_.section(), navigation_.deviceTab());
    if (navigation_.sceneID()) shown_.openScene(*navigation_.sceneID());
    // Counted before `changed`, so a handler reads the new generation together with the new place.
    if (change.rebuildsPage()) ++pageGeneration_;
    emit changed();
    if (startsBluetoothScan(change, shown_.section())) emit scanRequested();
}

int SettingsNavigator::section() const {
    return indexOf(kSettingsSections, shown_.section());
}

int SettingsNavigator::deviceTab() const {
    return indexOf(kDeviceSettingsTabs, shown_.deviceTab());
}

QString SettingsNavigator::headerTitle() const {
    return qmlText(settingsHeader(shown_).title);
}

QStringList SettingsNavigator::sectionTitles() const {
    QStringList out;
    for (SettingsSection s : kSettingsSections)
        out << qmlText(rawValue(s));
    return out;
}

QStringList SettingsNavigator::deviceTabTitles() const {
    QStringList out;
    for (DeviceSettingsTab t : kDeviceSettingsTabs)
        out << qmlText(rawValue(t));
    return out;
}

QStringList SettingsNavigator::sectionArtwork() const {
    QStringList out;
    for (const SidebarEntry& entry : kSidebarEntries) {
        const SidebarIcon icon = sidebarIcon(entry.section, SidebarArtwork::has);
        out << (icon.artwork ? qmlText(icon.name) : QString());
    }
    return out;
}

QStringList SettingsNavigator::sectionSymbols() const {
    QStringList out;
    for (const SidebarEntry& entry : kSidebarEntries)
        out << qmlText(sidebarIcon(entry.section, [](std::string_view) { return false; }).name);
    return out;
}

bool SettingsNavigator::dividerBefore(int index) const {
    for (const SidebarEntry& entry : kSidebarEntries)
        if (entry.dividerBefore && indexOf(kSettingsSections, entry.section) == index) return true;
    return false;
}

void SettingsNavigator::selectSection(int index) {
    if (const SettingsSection* s = at(kSettingsSections, index, "selectSection"))
        navigation_.selectSection(*s);
}

void SettingsNavigator::selectDeviceTab(int index) {
    if (const DeviceSettingsTab* t = at(kDeviceSettingsTabs, index, "selectDeviceTab"))
        navigation_.selectDeviceTab(*t);
}

void SettingsNavigator::openProtectionSettings() {
    navigation_.openProtectionSettings();
}

void SettingsNavigator::openScene(const QString& sceneID) {
    navigation_.openScene(sceneID.toStdString());
}

void SettingsNavigator::closeScene() {
    navigation_.closeScene();
}

} // namespace ui
