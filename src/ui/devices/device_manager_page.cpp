/*
 * Holds a snapshot of the model's devices for QML and turns user actions into model calls. The
 * constructor and `reload()` fill the state, the keyed rows and the id list together, so all three
 * describe the same groups. Actions that need an offset, a name or a group member look the row up
 * in the snapshot first; the others pass the id straight on. Renaming opens an editor owned by the
 * page, whose signals come back here and close it on a later turn of the event loop.
 */
#include "ui/devices/device_manager_page.h"

#include "ui/bridge/qml_text.h"
#include "ui/kit/device_artwork_view.h"

#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {

QStringList idsOf(const DeviceManagerState& state) {
    QStringList ids;
    for (const std::string& id : state.ids())
        ids << qmlText(id);
    return ids;
}

} // namespace

// A model field newly read in `DeviceManagerState::of()` has to join this list too, or a change to
// it alone would not bring a reload.
DeviceManagerPage::DeviceManagerPage(AppModel& model, QObject* parent)
    : PageObject(model,
                 {ModelField::preferences, ModelField::devices, ModelField::outputID, ModelField::inputID,
                  ModelField::connectedBluetoothAddresses, ModelField::scanningBluetooth},
                 parent),
      state_(DeviceManagerState::of(model)) {
    using Row = DeviceManagerRowState;
    rows_ = std::make_unique<KeyedListModel<Row>>(
        [](const Row& r) { return qmlText(r.id); },
        std::vector<KeyedListModel<Row>::Role>{
            {"deviceID", [](const Row& r) { return qmlValue(r.id); }},
            {"bookmark", [](const Row& r) { return QVariant::fromValue(BookmarkValue(r.key)); }},
            {"name", [](const Row& r) { return qmlValue(r.name); }},
            {"status", [](const Row& r) { return qmlValue(r.status); }},
            {"detail", [](const Row& r) { return qmlValue(r.detail); }},
            {"toolTip", [](const Row& r) { return qmlValue(r.toolTip); }},
            {"originalName", [](const Row& r) { return qmlValue(r.originalName); }},
            {"accessibleName", [](const Row& r) { return qmlValue(r.accessibleName()); }},
            {"hasInput", [](const Row& r) { return QVariant(r.input.member.has_value()); }},
            {"inputChecked", [](const Row& r) { return QVariant(r.input.checked); }},
            {"inputAccessibleName", [](const Row& r) { return qmlValue(r.input.accessibleName); }},
            {"hasOutput", [](const Row& r) { return QVariant(r.output.member.has_value()); }},
            {"outputChecked", [](const Row& r) { return QVariant(r.output.checked); }},
            {"outputAccessibleName", [](const Row& r) { return qmlValue(r.output.accessibleName); }},
            {"canRestoreName", [](const Row& r) { return QVariant(r.canRestoreName); }},
            {"canMoveToTop", [](const Row& r) { return QVariant(r.canMoveToTop); }},
            {"canMoveToBottom", [](const Row& r) { return QVariant(r.canMoveToBottom); }},
        },
        this);
    // `reload()` leaves early when nothing differs from `state_`, which is already built here, so
    // the first fill cannot be left to it.
    showRows(*rows_, state_.rows);
    ids_ = idsOf(state_);
}

DeviceManagerPage::~DeviceManagerPage() = default;

KeyedListModelBase* DeviceManagerPage::rows() const {
    return rows_.get();
}

// Builds a whole new state and compares it through `replace()`; without a change the rows and ids
// stay untouched. `state_` must be replaced first, since both steps after it read from it.
bool DeviceManagerPage::reload() {
    if (!replace(state_, DeviceManagerState::of(model()))) return false;
    showRows(*rows_, state_.rows);
    ids_ = idsOf(state_);
    return true;
}

// The pointer leads into `state_.rows`, so it is good only until the next reload replaces the
// state. An id that is not in the snapshot gives null.
const DeviceManagerRowState* DeviceManagerPage::row(const QString& deviceID) const {
    const std::string id = deviceID.toStdString();
    const auto found = std::find_if(state_.rows.begin(), state_.rows.end(),
                                    [&](const DeviceManagerRowState& r) { return r.id == id; });
    return found != state_.rows.end() ? &*found : nullptr;
}

void DeviceManagerPage::move(const QString& deviceID, int offset) {
    model().moveDevice(deviceID.toStdString(), offset);
}

void DeviceManagerPage::moveToTop(const QString& deviceID) {
    // The offset was worked out when the snapshot was built, so the row's flag and its offset
    // belong to the same order of groups.
    if (const DeviceManagerRowState* r = row(deviceID); r && r->canMoveToTop)
        model().moveDevice(r->id, r->moveToTopOffset);
}

void DeviceManagerPage::moveToBottom(const QString& deviceID) {
    if (const DeviceManagerRowState* r = row(deviceID); r && r->canMoveToBottom)
        model().moveDevice(r->id, r->moveToBottomOffset);
}

void DeviceManagerPage::rename(const QString& deviceID, const QString& name) {
    model().renameDevice(deviceID.toStdString(), name.toStdString());
}

void DeviceManagerPage::beginRename(const QString& deviceID) {
    const DeviceManagerRowState* r = row(deviceID);
    // One sheet at a time: `renaming_` stays set until the queued close has run, so a request
    // before then is dropped too.
    if (!r || renaming_) return;
    auto* editor = new DeviceRenameEditor(qmlText(r->originalName), qmlText(r->name), this);
    // Copied because `r` points into the snapshot, which may be replaced while the sheet is open;
    // the save still names the group it was opened for.
    const std::string id = r->id;
    connect(editor, &DeviceRenameEditor::saved, this, [this, editor, id](const QString& name) {
        model().renameDevice(id, name.toStdString());
        closeSheet(editor);
    });
    connect(editor, &DeviceRenameEditor::cancelled, this, [this, editor] { closeSheet(editor); });
    renaming_ = editor;
    emit renamingChanged();
}

// The action strings must match exactly. "restore" renames to an empty string without opening the
// sheet.
void DeviceManagerPage::chooseMenuItem(const QString& deviceID, const QString& action) {
    if (action == QLatin1String("rename"))
        beginRename(deviceID);
    else if (action == QLatin1String("restore"))
        rename(deviceID, QString());
    else if (action == QLatin1String("top"))
        moveToTop(deviceID);
    else if (action == QLatin1String("bottom"))
        moveToBottom(deviceID);
    else
        qWarning("The device menu has no item %s", qPrintable(action));
}

// Called from inside the editor's own `saved` or `cancelled` signal, so the editor must outlive
// this call.
void DeviceManagerPage::closeSheet(DeviceRenameEditor* editor) {
    // Once per sheet: a second save or cancel before the turn ends does nothing more.
    disconnect(editor, nullptr, this, nullptr);
    QMetaObject::invokeMethod(
        this,
        [this, editor] {
            if (renaming_ == editor) {
                // Cleared and announced before the deletion is scheduled, so bindings on
                // `renaming` read null while the editor still exists.
                renaming_ = nullptr;
                emit renamingChanged();
            }
            editor->deleteLater();
        },
        Qt::QueuedConnection);
}

void DeviceManagerPage::setVisible(const QString& deviceID, bool input, bool visible) {
    const DeviceManagerRowState* r = row(deviceID);
    if (!r) return;
    // Visibility is set on one member's bookmark, not on the group id. A group without a member
    // for that direction has nothing to switch.
    const std::optional<DeviceBookmark>& member = input ? r->input.member : r->output.member;
    if (member) model().setDeviceVisible(*member, input, visible);
}

void DeviceManagerPage::refreshDevices() {
    model().scanBluetooth();
}

void DeviceManagerPage::openBluetoothSettings() {
    model().openBluetoothSettings();
}

DeviceRenameEditor::DeviceRenameEditor(QString originalName, QString shownName, QObject* parent)
    : QObject(parent), originalName_(std::move(originalName)), draft_(shownName.toStdString()) {}

void DeviceRenameEditor::setText(const QString& text) {
    std::string now = text.toStdString();
    // Writing back the text already held emits nothing, which stops a two-way binding from going
    // round.
    if (now == draft_.text()) return;
    draft_.setText(std::move(now));
    emit changed();
}

void DeviceRenameEditor::submit(const QString& preedit) {
    // An empty result sends no signal, so the sheet stays open with the draft as typed.
    if (const auto name = draft_.submit(preedit.toStdString())) emit saved(qmlText(*name));
}

void DeviceRenameEditor::restoreOriginal() {
    // `submit()` cannot produce an empty name, since a valid draft has at least one character, so
    // "" can only mean the restore.
    emit saved(QString());
}

void DeviceRenameEditor::cancel(const QString& preedit) {
    if (RenameDraft::cancels(preedit.toStdString())) emit cancelled();
}

} // namespace ui
