/*
 * Feeds the device manager, protection, call ducking and multi-output pages to QML, along with a
 * sheet for renaming. A page holds a plain state taken from the model and one or two keyed list
 * models that present its rows; reload() takes the state again and refreshes the lists only if it
 * changed. Changes to devices and settings go out as model calls and do not edit the held state,
 * so the page shows them after a later reload. The rename sheet works on a draft instead and
 * reports its outcome through signals.
 */
#include "ui/settings/settings_device_pages.h"

#include "ui/kit/device_artwork_view.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ui {

namespace {

QVariant text(const std::string& s) {
    return QVariant(qmlText(s));
}

// Serves both lists of the protection page, so a row offers the same roles whether it stands under
// headphones or other outputs. The first function gives a row's key, its device id; the others
// pair a role name with the function that reads it from the row.
std::unique_ptr<KeyedListModel<ProtectionRowState>> protectionRows(QObject* parent) {
    using Row = ProtectionRowState;
    return std::make_unique<KeyedListModel<Row>>(
        [](const Row& r) { return qmlText(r.device.id); },
        std::vector<KeyedListModel<Row>::Role>{
            {"deviceID", [](const Row& r) { return text(r.device.id); }},
            {"bookmark", [](const Row& r) { return QVariant::fromValue(BookmarkValue(r.device)); }},
            {"name", [](const Row& r) { return text(r.name); }},
            {"kind", [](const Row& r) { return QVariant(qmlText(rawValue(r.kind))); }},
            {"kindLabel", [](const Row& r) { return QVariant(qmlText(r.kindLabel)); }},
            {"statusLine", [](const Row& r) { return text(r.statusLine()); }},
            {"headphones", [](const Row& r) { return QVariant(r.headphones()); }},
            {"protected", [](const Row& r) { return QVariant(r.protectedDevice); }},
            {"menuAccessibleName", [](const Row& r) { return text(r.menuAccessibleName()); }},
            {"switchTitle", [](const Row& r) { return text(r.switchTitle()); }},
        },
        parent);
}

// Shared by the call apps and the menu for adding one, both keyed by app id. The returned pointer
// owns the list, and the parent is set as well.
std::unique_ptr<KeyedListModel<CallAppRow>> appRows(QObject* parent) {
    using Row = CallAppRow;
    return std::make_unique<KeyedListModel<Row>>([](const Row& r) { return qmlText(r.id); },
                                                 std::vector<KeyedListModel<Row>::Role>{
                                                     {"appID", [](const Row& r) { return text(r.id); }},
                                                     {"name", [](const Row& r) { return text(r.name); }},
                                                 },
                                                 parent);
}

} // namespace

// ---- Device manager ----

DeviceManagerPage::DeviceManagerPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model,
                         {ModelField::preferences, ModelField::devices, ModelField::outputID,
                          ModelField::inputID, ModelField::connectedBluetoothAddresses,
                          ModelField::scanningBluetooth},
                         parent),
      state_(DeviceManagerState::of(model)) {
    using Row = DeviceManagerRowState;
    // The key and the deviceID role are the same id, which is also what row() searches for, so an
    // id read from a row leads back to its state. A new role needs an entry here and a matching
    // name in QML.
    rows_ = std::make_unique<KeyedListModel<Row>>(
        [](const Row& r) { return qmlText(r.id); },
        std::vector<KeyedListModel<Row>::Role>{
            {"deviceID", [](const Row& r) { return text(r.id); }},
            {"bookmark", [](const Row& r) { return QVariant::fromValue(BookmarkValue(r.key)); }},
            {"name", [](const Row& r) { return text(r.name); }},
            {"status", [](const Row& r) { return text(r.status); }},
            {"detail", [](const Row& r) { return text(r.detail); }},
            {"toolTip", [](const Row& r) { return text(r.toolTip); }},
            {"originalName", [](const Row& r) { return text(r.originalName); }},
            {"accessibleName", [](const Row& r) { return text(r.accessibleName()); }},
            {"hasInput", [](const Row& r) { return QVariant(r.input.member.has_value()); }},
            {"inputChecked", [](const Row& r) { return QVariant(r.input.checked); }},
            {"inputAccessibleName", [](const Row& r) { return text(r.input.accessibleName); }},
            {"hasOutput", [](const Row& r) { return QVariant(r.output.member.has_value()); }},
            {"outputChecked", [](const Row& r) { return QVariant(r.output.checked); }},
            {"outputAccessibleName", [](const Row& r) { return text(r.output.accessibleName); }},
            {"canRestoreName", [](const Row& r) { return QVariant(r.canRestoreName); }},
            {"canMoveToTop", [](const Row& r) { return QVariant(r.canMoveToTop); }},
            {"canMoveToBottom", [](const Row& r) { return QVariant(r.canMoveToBottom); }},
        },
        this);
    // The first fill has to happen here: reload() leaves the list alone when the state is
    // unchanged, so a page whose state never changed would otherwise stay empty.
    showRows(*rows_, state_.rows);
}

// The list has both a unique_ptr and a QObject parent, yet is deleted once: members go before the
// QObject base, and a QObject deleted early removes itself from its parent's children.
DeviceManagerPage::~DeviceManagerPage() = default;

KeyedListModelBase* DeviceManagerPage::rows() const {
    return rows_.get();
}

bool DeviceManagerPage::reload() {
    // An unchanged state ends here and leaves the list untouched. Otherwise state_ already holds
    // the new value when the rows are shown from it.
    if (!replace(state_, DeviceManagerState::of(model()))) return false;
    showRows(*rows_, state_.rows);
    return true;
}

// Finds a row by id in the held state, or gives null for an id that is not there. The pointer goes
// into state_.rows, so it must not be kept across a reload, which may replace that vector.
const DeviceManagerRowState* DeviceManagerPage::row(const QString& deviceID) const {
    const std::string id = deviceID.toStdString();
    const auto found = std::find_if(state_.rows.begin(), state_.rows.end(),
                                    [&](const DeviceManagerRowState& r) { return r.id == id; });
    return found != state_.rows.end() ? &*found : nullptr;
}

void DeviceManagerPage::move(const QString& deviceID, int offset) {
    // The offset goes to the model as given, without looking the row up, unlike the two jumps
    // below.
    model().moveDevice(deviceID.toStdString(), offset);
}

void DeviceManagerPage::moveToTop(const QString& deviceID) {
    // The row's own flag is checked again here, so a call for a row that cannot move up does
    // nothing even if QML makes it. The distance was worked out with the state; the model gets an
    // ordinary relative move.
    if (const DeviceManagerRowState* r = row(deviceID); r && r->canMoveToTop)
        model().moveDevice(r->id, r->moveToTopOffset);
}

void DeviceManagerPage::moveToBottom(const QString& deviceID) {
    // Mirrors moveToTop() with the flag and offset for the other end; an unknown id is ignored
    // too.
    if (const DeviceManagerRowState* r = row(deviceID); r && r->canMoveToBottom)
        model().moveDevice(r->id, r->moveToBottomOffset);
}

void DeviceManagerPage::rename(const QString& deviceID, const QString& name) {
    model().renameDevice(deviceID.toStdString(), name.toStdString());
}

void DeviceManagerPage::setVisible(const QString& deviceID, bool input, bool visible) {
    const DeviceManagerRowState* r = row(deviceID);
    if (!r) return;
    // A row can stand for an input and an output bookmark. The one for the asked direction is
    // passed on, not the row's key, and a row without it, such as an output-only device asked
    // about input, changes nothing.
    const std::optional<DeviceBookmark>& member = input ? r->input.member : r->output.member;
    if (member) model().setDeviceVisible(*member, input, visible);
}

void DeviceManagerPage::refreshDevices() {
    model().scanBluetooth();
}

void DeviceManagerPage::openBluetoothSettings() {
    model().openBluetoothSettings();
}

// ---- Rename sheet ----

DeviceRenameSheet::DeviceRenameSheet(QString originalName, QString shownName, QObject* parent)
    : QObject(parent), originalName_(std::move(originalName)), draft_(shownName.toStdString()) {}

void DeviceRenameSheet::setText(const QString& text) {
    std::string now = text.toStdString();
    // Text equal to the draft ends here without changed(), so a field that writes back what it was
    // just given sets off no further round.
    if (now == draft_.text()) return;
    draft_.setText(std::move(now));
    emit changed();
}

void DeviceRenameSheet::submit(const QString& preedit) {
    // The draft decides, given the input method's uncommitted text as well. If it returns no name,
    // nothing is emitted and the sheet's owner hears of no save.
    if (const auto name = draft_.submit(preedit.toStdString())) emit saved(qmlText(*name));
}

void DeviceRenameSheet::restoreOriginal() {
    // Reports through the same signal as submit(), but neither consults nor alters the draft.
    emit saved(QString());
}

void DeviceRenameSheet::cancel(const QString& preedit) {
    // Whether this cancels depends on the uncommitted input method text alone; the draft's content
    // plays no part.
    if (RenameDraft::cancels(preedit.toStdString())) emit cancelled();
}

// ---- Protection ----

ProtectionPage::ProtectionPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model,
                         {ModelField::preferences, ModelField::devices, ModelField::outputID,
                          ModelField::connectedBluetoothAddresses},
                         parent),
      state_(ProtectionPageState::of(model)), headphones_(protectionRows(this)),
      otherOutputs_(protectionRows(this)) {
    // Both lists are filled from the one state taken above, so they agree on which device belongs
    // where.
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

bool ProtectionPage::reload() {
    // The state is compared as a whole, so a change anywhere on the page refreshes both lists. A
    // device whose kind changes thus leaves one and joins the other in the same reload.
    if (!replace(state_, ProtectionPageState::of(model()))) return false;
    showRows(*headphones_, state_.headphones);
    showRows(*otherOutputs_, state_.otherOutputs);
    return true;
}

void ProtectionPage::setOtherOutputsExpanded(bool expanded) {
    // Whether the section is open lives in the page and not in the model, so no reload reports it:
    // changed() is emitted by hand, and only for a real change.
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

void ProtectionPage::markHeadphones(const QString& deviceID) {
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), true);
}

void ProtectionPage::markOther(const QString& deviceID) {
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), false);
}

void ProtectionPage::restoreDetectedKind(const QString& deviceID) {
    // The override has three values: true marks headphones, false another output, and nullopt
    // removes the mark so that the detected kind counts again. Passing false here would pin the
    // device as another output instead.
    model().setProtectionHeadphoneOverride(deviceID.toStdString(), std::nullopt);
}

void ProtectionPage::setRestoreOnReconnect(bool restore) {
    model().setRestoreOnReconnect(restore);
}

void ProtectionPage::resume() {
    model().resumeProtectedAudio();
}

// ---- Call ducking ----

CallDuckingPage::CallDuckingPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model, {ModelField::preferences, ModelField::apps, ModelField::callState}, parent),
      state_(CallDuckingPageState::of(model)), callApps_(appRows(this)), addMenu_(appRows(this)) {
    showRows(*callApps_, state_.callApps);
    showRows(*addMenu_, state_.addMenu);
}

CallDuckingPage::~CallDuckingPage() = default;

KeyedListModelBase* CallDuckingPage::callApps() const {
    return callApps_.get();
}

KeyedListModelBase* CallDuckingPage::addMenu() const {
    return addMenu_.get();
}

bool CallDuckingPage::reload() {
    // The add menu is part of the compared state, so a change in it alone is enough to refresh the
    // page.
    if (!replace(state_, CallDuckingPageState::of(model()))) return false;
    showRows(*callApps_, state_.callApps);
    showRows(*addMenu_, state_.addMenu);
    return true;
}

void CallDuckingPage::setEnabled(bool enabled) {
    // The page's edits, apart from the pause, share one model call; the CallDuckingChange says
    // which setting is meant and carries its new value.
    model().setCallDucking(CallDuckingChange::enabled(enabled));
}

void CallDuckingPage::addApp(const QString& appID) {
    // An empty id names no app, so it is dropped before a change is made of it.
    if (appID.isEmpty()) return;
    model().setCallDucking(CallDuckingChange::addCallApp(appID.toStdString()));
}

void CallDuckingPage::removeApp(const QString& appID) {
    model().setCallDucking(CallDuckingChange::removeCallApp(appID.toStdString()));
}

// The level is narrowed to float without a check here. NaN stays NaN through the cast, so the
// model can still recognise it.
void CallDuckingPage::setLevel(double level) {
    // The model ignores a value that is not finite.
    model().setCallDucking(CallDuckingChange::remainingVolume(static_cast<float>(level)));
}

void CallDuckingPage::togglePause() {
    model().toggleCallDuckingPause();
}

// ---- Multi-output ----

MultiOutputPage::MultiOutputPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model, {ModelField::preferences, ModelField::devices}, parent),
      state_(MultiOutputPageState::of(model)) {
    using Card = MultiOutputCardState;
    // A card's key is its bookmark's id, offered as deviceID, and setPicked(), setLevel() and
    // remove() take that same id.
    cards_ = std::make_unique<KeyedListModel<Card>>(
        [](const Card& c) { return qmlText(c.bookmark.id); },
        std::vector<KeyedListModel<Card>::Role>{
            {"deviceID", [](const Card& c) { return text(c.bookmark.id); }},
            {"bookmark", [](const Card& c) { return QVariant::fromValue(BookmarkValue(c.bookmark)); }},
            {"name", [](const Card& c) { return text(c.name); }},
            {"picked", [](const Card& c) { return QVariant(c.picked); }},
            {"offline", [](const Card& c) { return QVariant(c.offline); }},
            {"level", [](const Card& c) { return QVariant(double(c.level)); }},
            {"faderAccessibleName", [](const Card& c) { return text(c.faderAccessibleName()); }},
        },
        this);
    // An orphan is a bare id with no bookmark, name or level, so the string serves as the row, its
    // key and its single role.
    orphans_ = std::make_unique<KeyedListModel<std::string>>(
        [](const std::string& id) { return qmlText(id); },
        std::vector<KeyedListModel<std::string>::Role>{
            {"deviceID", [](const std::string& id) { return text(id); }}},
        this);
    showRows(*cards_, state_.cards);
    showRows(*orphans_, state_.orphans);
}

MultiOutputPage::~MultiOutputPage() = default;

KeyedListModelBase* MultiOutputPage::cards() const {
    return cards_.get();
}

KeyedListModelBase* MultiOutputPage::orphans() const {
    return orphans_.get();
}

bool MultiOutputPage::reload() {
    // Cards and orphans come from one state, so a device that passes from one list to the other is
    // moved within a single reload.
    if (!replace(state_, MultiOutputPageState::of(model()))) return false;
    showRows(*cards_, state_.cards);
    showRows(*orphans_, state_.orphans);
    return true;
}

void MultiOutputPage::setEnabled(bool enabled) {
    model().setMultiEnabled(enabled);
}

void MultiOutputPage::setPicked(const QString& deviceID, bool picked) {
    model().setMultiDevice(deviceID.toStdString(), picked);
}

void MultiOutputPage::setLevel(const QString& deviceID, double level) {
    // NaN and the infinities are dropped here, before the model is called; a finite level is
    // passed on without clamping, narrowed to float.
    if (!std::isfinite(level)) return;
    model().setMultiVolume(deviceID.toStdString(), static_cast<float>(level));
}

void MultiOutputPage::remove(const QString& deviceID) {
    // Removing is the same model call as unpicking. The id is not looked up among the cards, so an
    // orphan's id is passed on as well.
    model().setMultiDevice(deviceID.toStdString(), false);
}

} // namespace ui
