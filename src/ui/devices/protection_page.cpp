/*
 * Offers the disconnect-protection snapshot to QML as properties and two keyed row lists. The
 * constructor and reload read the model, and the user's actions are forwarded to it without
 * changing the snapshot here. The one thing the page keeps for itself is whether the other-outputs
 * section is open, which a reload leaves as it is.
 */
#include "ui/devices/protection_page.h"

#include "ui/bridge/qml_text.h"
#include "ui/kit/device_artwork_view.h"

#include <QVariant>
#include <utility>

namespace ui {

namespace {

// Makes one list without rows; showRows fills it later. Both lists come from here, so they have
// the same roles and one QML delegate can draw either. Rows are keyed by the device id, which is
// also what the page's calls take back.
std::unique_ptr<KeyedListModel<ProtectionRowState>> protectionRows(QObject* parent) {
    using Row = ProtectionRowState;
    return std::make_unique<KeyedListModel<Row>>(
        [](const Row& r) { return qmlText(r.device.id); },
        std::vector<KeyedListModel<Row>::Role>{
            {"deviceID", [](const Row& r) { return qmlValue(r.device.id); }},
            {"bookmark", [](const Row& r) { return QVariant::fromValue(BookmarkValue(r.device)); }},
            {"name", [](const Row& r) { return qmlValue(r.name); }},
            {"kind", [](const Row& r) { return QVariant(qmlText(rawValue(r.kind))); }},
            {"kindLabel", [](const Row& r) { return QVariant(qmlText(r.kindLabel)); }},
            {"statusLine", [](const Row& r) { return qmlValue(r.statusLine()); }},
            {"headphones", [](const Row& r) { return QVariant(r.headphones()); }},
            {"protectedDevice", [](const Row& r) { return QVariant(r.protectedDevice); }},
            {"menuAccessibleName", [](const Row& r) { return qmlValue(r.menuAccessibleName()); }},
            {"switchTitle", [](const Row& r) { return qmlValue(r.switchTitle()); }},
        },
        parent);
}

} // namespace

ProtectionPage::ProtectionPage(AppModel& model, QObject* parent)
    : PageObject(model,
                 {ModelField::preferences, ModelField::devices, ModelField::outputID,
                  ModelField::connectedBluetoothAddresses},
                 parent),
      state_(ProtectionPageState::of(model)), headphones_(protectionRows(this)),
      otherOutputs_(protectionRows(this)) {
    showRows(*headphones_, state_.headphones);
    showRows(*otherOutputs_, state_.otherOutputs);
}

ProtectionPage::~ProtectionPage() = default;

KeyedListModelBase* ProtectionPage::headphones() const {
    return headphones_.get();
}

KeyedListModelBase* ProtectionPage::otherOutputs() const {
    return otherOutputs_.get();
}

// Both lists are refilled whenever the snapshot changes, since one correction of a device's kind
// can take a row out of one list and put it in the other.
bool ProtectionPage::reload() {
    if (!replace(state_, ProtectionPageState::of(model()))) return false;
    showRows(*headphones_, state_.headphones);
    showRows(*otherOutputs_, state_.otherOutputs);
    return true;
}

// This flag is not in the model, so no model turn would announce it and the signal is sent from
// here. An equal value returns early, because changed serves all the notifying properties and
// would make QML read each bound one again.
void ProtectionPage::setOtherOutputsExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    emit changed();
}

void ProtectionPage::setEnabled(bool enabled) {
    model().setProtectionEnabled(enabled);
}

void ProtectionPage::setProtected(const QString& deviceID, bool included) {
    model().setProtectedDevice(deviceID.toStdString(), included);
}

// The three choices of kind go through one optional value: true marks headphones, false marks
// another device, and nullopt withdraws the user's choice. False is therefore not the way to undo
// true.
void ProtectionPage::markHeadphones(const QString& deviceID) {
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), true);
}

void ProtectionPage::markOther(const QString& deviceID) {
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), false);
}

void ProtectionPage::restoreDetectedKind(const QString& deviceID) {
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), std::nullopt);
}

void ProtectionPage::setRestoreOnReconnect(bool restore) {
    model().setRestoreOnReconnect(restore);
}

void ProtectionPage::resume() {
    model().resumeProtectedAudio();
}

} // namespace ui
