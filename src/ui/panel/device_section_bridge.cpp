/*
 * Keeps one direction's card, controls and two lists in step with the model, and passes the user's
 * actions back to it. The constructor and update() both read the card and controls first and the
 * lists second, because the fader's row is made from controls_. Getters answer from this held
 * state, which can be a turn behind the model. Operations that name a device therefore check it
 * against the model again before acting.
 */
#include "ui/panel/device_section_bridge.h"

#include <cmath>
#include <tuple>

namespace ui {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// What the section shows comes from the devices, the defaults and their volumes, the catalog and the
// interface settings (in the preferences), and the pending selections.
std::vector<ModelField> sectionFields() {
    // A field that the section's states read but that is left out here would not trigger an update
    // by itself, and the section would stay stale until a listed one changed.
    return {ModelField::devices,         ModelField::outputID,        ModelField::inputID,
            ModelField::systemVolume,    ModelField::volumeSupported, ModelField::systemMuted,
            ModelField::muteSupported,   ModelField::preferences,     ModelField::connectedBluetoothAddresses,
            ModelField::inputVolume,     ModelField::inputMuted,      ModelField::inputMuteSupported,
            ModelField::connectionLabels};
}

} // namespace

DeviceSectionBridge::DeviceSectionBridge(AppModel& model, bool input, QObject* parent)
    : ModelTurnBridge(model, sectionFields(), parent), input_(input) {
    using RowRole = KeyedListModel<DeviceRowState>::Role;
    rows_ = std::make_unique<KeyedListModel<DeviceRowState>>(
        [](const DeviceRowState& r) { return text(r.bookmark.id); },
        std::vector<RowRole>{
            {"bookmarkID", [](const DeviceRowState& r) { return QVariant(text(r.bookmark.id)); }},
            {"bookmark",
             [](const DeviceRowState& r) { return QVariant::fromValue(BookmarkValue(r.bookmark)); }},
            {"name", [](const DeviceRowState& r) { return QVariant(text(r.name())); }},
            {"status", [](const DeviceRowState& r) { return QVariant(text(r.status().value_or(""))); }},
            {"help", [](const DeviceRowState& r) { return QVariant(text(r.help())); }},
            {"enabled", [](const DeviceRowState& r) { return QVariant(r.enabled()); }},
            {"current", [](const DeviceRowState& r) { return QVariant(r.current); }},
            {"iconAccent", [](const DeviceRowState& r) { return QVariant(r.iconAccent()); }},
            {"busy", [](const DeviceRowState& r) { return QVariant(r.busy()); }},
            {"cancelAccessibleName",
             [](const DeviceRowState& r) { return QVariant(text(r.cancelAccessibleName())); }},
        },
        this);
    using FaderRole = KeyedListModel<FaderRow>::Role;
    // The key joins both parts: id 73 with UID "abc" gives "73:abc". If the same device returns as
    // id 81, the key is "81:abc" and the row is a new one.
    fader_ = std::make_unique<KeyedListModel<FaderRow>>(
        [](const FaderRow& r) { return QString::number(r.id) + ":" + r.uid; },
        std::vector<FaderRole>{
            {"deviceID", [](const FaderRow& r) { return QVariant(static_cast<uint>(r.id)); }},
            {"deviceUID", [](const FaderRow& r) { return QVariant(r.uid); }},
        },
        this);
    // Fills the state directly, so the getters and lists already hold real values before the first
    // update(). readLists() needs controls_, so it has to come after.
    std::tie(card_, controls_) = readCard();
    readLists();
}

DeviceSectionBridge::~DeviceSectionBridge() = default;

std::pair<std::optional<CurrentDeviceCardState>, DeviceControlsState> DeviceSectionBridge::readCard() const {
    std::optional<CurrentDeviceCardState> card = CurrentDeviceCardState::make(model(), input_);
    // The card already carries its controls, so they are copied from it before it is moved out.
    // Without a card they are made directly, since the controls are shown independently of it.
    DeviceControlsState controls = card ? card->controls : DeviceControlsState::make(model(), input_);
    return {std::move(card), std::move(controls)};
}

void DeviceSectionBridge::update() {
    // A named pair, not structured bindings: clang 14 (the fuzz build) cannot capture those.
    auto read = readCard();
    // Both are compared and replaced together, so no getter sees a new card beside old controls.
    if (read.first != card_ || read.second != controls_)
        change([&] {
            card_ = std::move(read.first);
            controls_ = std::move(read.second);
        });
    // Runs even when the card and controls are unchanged, because another device's row can change
    // alone, for example when it starts connecting.
    readLists();
}

void DeviceSectionBridge::readLists() {
    const AppModel& m = model();
    const DeviceSectionState section = DeviceSectionState::make(m, input_);
    std::vector<DeviceRowState> rows;
    rows.reserve(section.others.size());
    for (const DeviceBookmark& bookmark : section.others)
        rows.push_back(DeviceRowState::make(m, bookmark, input_));
    // Equal rows are not handed over again, so an update that concerns only the card leaves this
    // list untouched.
    if (rows != rows_->rows()) {
        rows_->setRows(std::move(rows));
        rows_->applyNow();
    }

    std::vector<FaderRow> fader;
    // The device is read without a check of its own, so hasFader() must be true only when there is
    // one.
    if (controls_.hasFader()) fader.push_back({controls_.device->id, text(controls_.device->uid)});
    // A FaderRow holds no volume. A level that moves from 0.4 to 0.5 leaves the row equal, and the
    // fader stays in place while it is dragged.
    if (fader != fader_->rows()) {
        fader_->setRows(std::move(fader));
        fader_->applyNow();
    }
}

// ---- Reads ----

QString DeviceSectionBridge::placeholder() const {
    // Built with only the direction filled in, so the text cannot depend on devices. The property
    // is CONSTANT and relies on that.
    return text(DeviceSectionState{input_, std::nullopt, {}}.placeholder());
}

KeyedListModelBase* DeviceSectionBridge::rows() const {
    return rows_.get();
}

const std::vector<DeviceRowState>& DeviceSectionBridge::rowStates() const {
    return rows_->rows();
}

QString DeviceSectionBridge::cardText(std::string (CurrentDeviceCardState::*read)() const) const {
    return card_ ? text(((*card_).*read)()) : QString();
}

QString DeviceSectionBridge::caption() const {
    // A missing card and a card without a caption both give an empty text.
    return card_ ? text(card_->caption().value_or("")) : QString();
}

// A missing level also reads as 0; hasLevel() tells it from a real 0.
int DeviceSectionBridge::level() const {
    // A percentage of a level clamped to 0...1 always fits.
    return card_ ? static_cast<int>(card_->level().value_or(0)) : 0;
}

QString DeviceSectionBridge::effectsHelp() const {
    // A default card supplies the text, so it is there without a current device and stays
    // constant.
    return text(CurrentDeviceCardState().effectsHelp());
}

KeyedListModelBase* DeviceSectionBridge::fader() const {
    return fader_.get();
}

double DeviceSectionBridge::volume() const {
    // A value that is not a number would never compare equal to itself, and QML cannot show it.
    const double v = controls_.volume.value_or(0);
    // Infinities become 0 as well.
    return std::isfinite(v) ? v : 0;
}

QString DeviceSectionBridge::faderLabel() const {
    return text(controls_.faderLabel());
}

QString DeviceSectionBridge::note() const {
    // Empty while the fader is shown, since the note takes its place.
    return controls_.hasFader() ? QString() : text(controls_.note());
}

QString DeviceSectionBridge::muteSymbol() const {
    return text(controls_.muteSymbol());
}

QString DeviceSectionBridge::muteHelp() const {
    return text(controls_.muteHelp());
}

QString DeviceSectionBridge::muteAccessibleName() const {
    return text(controls_.muteAccessibleName());
}

QString DeviceSectionBridge::muteAccessibleValue() const {
    return text(controls_.muteAccessibleValue());
}

// ---- Operations ----

void DeviceSectionBridge::toggleMute() {
    if (input_)
        model().toggleInputMute();
    else
        model().toggleSystemMute();
}

void DeviceSectionBridge::setVolume(uint deviceID, const QString& deviceUID, double value) {
    // The ids come from the fader that was moved, and the check runs against the live model
    // instead of controls_, which may be older. What gets written is the level returned here, not
    // the raw value.
    const std::optional<float> level =
        DeviceControlsState::volumeToWrite(model(), input_, deviceID, deviceUID.toStdString(), value);
    if (!level) return;
    if (input_)
        model().setInputVolume(*level);
    else
        model().setSystemVolume(*level);
}

void DeviceSectionBridge::toggleBoost() {
    // Acts on the device of the card as last read, and does nothing without a card.
    if (card_) model().toggleBoost(card_->bookmark.id);
}

void DeviceSectionBridge::resumeProtectedAudio() {
    model().resumeProtectedAudio();
}

void DeviceSectionBridge::select(const QString& bookmarkID) {
    const std::string id = bookmarkID.toStdString();
    // Searches the devices shown now, not the held rows, so an id from a row that has since gone
    // selects nothing. Returning with the call also ends the loop before it could walk on over a
    // list the selection may have changed.
    for (const DeviceBookmark& bookmark : model().shownDevices(input_))
        if (bookmark.id == id) return model().selectBookmark(bookmark, input_);
}

void DeviceSectionBridge::cancel(const QString& bookmarkID) {
    AppModel& m = model();
    // Asks the model's labels instead of the row's busy state, which may be a turn old. Otherwise
    // a late click on a finished row could cancel a selection just started for another device in
    // this direction.
    if (!m.connectionLabels->contains(DeviceRowState::labelKey(input_, bookmarkID.toStdString()))) return;
    // A scene is stopped as a whole, so this test has to come before the cancel that concerns one
    // direction.
    if (m.sceneToApply)
        m.stopSceneApplication();
    else
        m.cancelConnection(input_);
}

} // namespace ui
