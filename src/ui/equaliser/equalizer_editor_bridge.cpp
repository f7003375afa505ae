/*
 * Reads one device's equaliser setting from the model into cached properties and list models, and
 * turns the controls into writes back to the model. update() is the way in: the setters,
 * componentComplete, the model observer and the sample rate listener call it, and it stores its
 * results through change(), which emits the signals. Controls go the other way: they take a fresh
 * current(), derive a new DeviceEQ and hand it to write(), leaving state_ alone until the observer
 * brings the model's turn. The conversion and preset editing states are kept here and also go
 * through change().
 */
#include "ui/equaliser/equalizer_editor_bridge.h"

#include "model/app_model.h"
#include "platform/dispatch.h"
#include "platform/files.h"
#include "ui/bridge/property_changes.h"

#include <QLocale>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>

namespace ui {
namespace {

constexpr AudioObjectPropertyAddress kNominalRate{fourcc("nsrt"), kAudioObjectPropertyScopeGlobal,
                                                  kAudioObjectPropertyElementMain};

// Read on each call, so a field's text and the parsing of its entry follow the default locale in
// force at that moment.
std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

EqualizerEditorBridge::EqualizerEditorBridge(QObject* parent) : QObject(parent) {
    using Band = KeyedListModel<BandRow>;
    // Rows are keyed by centre frequency, so a band keeps its key when its gain changes.
    // QString::number keeps six significant digits: 16000 gives the key "16000".
    bands_ = new Band(
        [](const BandRow& r) { return QString::number(r.frequency); },
        {
            {"index", [](const BandRow& r) { return QVariant(r.index); }},
            {"frequency", [](const BandRow& r) { return QVariant(r.frequency); }},
            {"label",
             [](const BandRow& r) { return QVariant(text(EqualizerEditorState::bandLabel(r.frequency))); }},
            {"gain", [](const BandRow& r) { return QVariant(double(r.gain)); }},
            {"fieldText", [](const BandRow& r) { return QVariant(r.fieldText); }},
            {"fieldRevision", [](const BandRow& r) { return QVariant(r.fieldRevision); }},
            {"sliderLabel",
             [](const BandRow& r) { return QVariant(text(EqualizerEditorState::sliderLabel(r.frequency))); }},
            {"fieldAccessibleName",
             [](const BandRow& r) {
                 return QVariant(text(EqualizerEditorState::fieldAccessibleName(r.frequency)));
             }},
        },
        this);
    const std::vector<KeyedListModel<PresetRow>::Role> presetRoles{
        {"presetID", [](const PresetRow& r) { return QVariant(text(r.id)); }},
        {"name", [](const PresetRow& r) { return QVariant(text(r.name)); }},
    };
    const auto key = [](const PresetRow& r) { return text(r.id); };
    presets_ = new KeyedListModel<PresetRow>(key, presetRoles, this);
    userPresets_ = new KeyedListModel<PresetRow>(key, presetRoles, this);
}

EqualizerEditorBridge::~EqualizerEditorBridge() {
    // The listener's block captures this, so it must be gone before the members are.
    listenToRate(std::nullopt);
}

void EqualizerEditorBridge::componentComplete() {
    update();
}

void EqualizerEditorBridge::setModel(AppModelBridge* bridge) {
    if (bridge == bridge_) return;
    // The old observer goes first: it is bound to the old model, and its callback would run
    // update() here.
    turns_.reset();
    bridge_ = bridge;
    model_ = bridge ? &bridge->model() : nullptr;
    if (model_)
        turns_ = std::make_unique<ModelTurnObserver>(
            *model_, std::vector<ModelField>{ModelField::preferences, ModelField::devices}, this,
            [this] { update(); });
    emit modelChanged();
    update();
}

void EqualizerEditorBridge::setDeviceID(const QString& deviceID) {
    const std::string id = deviceID.toStdString();
    if (id == deviceID_) return;
    deviceID_ = id;
    emit deviceIDChanged();
    update();
}

void EqualizerEditorBridge::setDetailed(bool detailed) {
    if (detailed == detailed_) return;
    detailed_ = detailed;
    emit detailedChanged();
    update();
}

void EqualizerEditorBridge::applyNow() {
    if (turns_) turns_->applyNow();
}

// Reads the model afresh rather than returning state_, which may lag by a turn; the controls build
// their edits on this so as not to write back an outdated setting. Without a model it yields the
// fallback setting.
EqualizerEditorState EqualizerEditorBridge::current() const {
    if (!model_) return {deviceID_, detailed_, EqualizerEditorState::fallback()};
    return EqualizerEditorState::make(*model_, deviceID_, detailed_);
}

double EqualizerEditorBridge::readRate() {
    // Only the detailed layout shows what depends on the rate.
    if (!model_ || !detailed_) {
        listenToRate(std::nullopt);
        return EqualizerSampleRate::fallback;
    }
    // Listening starts before the read: a rate change falling between the two then triggers
    // another update() instead of being missed.
    listenToRate(EqualizerSampleRate::device(*model_, deviceID_));
    ++rateReads_;
    return EqualizerSampleRate::read(*model_, deviceID_);
}

void EqualizerEditorBridge::listenToRate(std::optional<AudioObjectID> device) {
    if (device == rateDevice_) return;
    // Core Audio finds the listener to remove by the same address, queue and block it was added
    // with, hence the kept rateListener_.
    if (rateDevice_ && rateListener_)
        AudioObjectRemovePropertyListenerBlock(*rateDevice_, &kNominalRate, &platform::dispatcher().main(),
                                               rateListener_);
    rateDevice_.reset();
    rateListener_.reset();
    if (!device) return;
    // The removal above drops a notification still queued, so the block never outlives the bridge.
    auto block = makeListenerBlock([this](UInt32, const AudioObjectPropertyAddress*) { update(); });
    // Both members are set only on success. After a failure rateDevice_ stays empty, so the next
    // update() in the detailed layout tries again.
    if (AudioObjectAddPropertyListenerBlock(*device, &kNominalRate, &platform::dispatcher().main(), block) ==
        kAudioHardwareNoError) {
        rateDevice_ = device;
        rateListener_ = std::move(block);
    }
}

// Works everything out in locals first, then hands the rows to the list models, and last stores
// the cached fields together in one change(), so that state, graph and preset lists come from the
// same reading.
void EqualizerEditorBridge::update() {
    EqualizerEditorState next = current();
    const double rate = readRate();
    const AdvancedPreferences advanced = model_ ? model_->effectiveAdvanced() : AdvancedPreferences();
    std::vector<EqualizerPreset> menu = EqualizerPresets::list(next.eq, advanced);
    std::vector<EqualizerPreset> stored = advanced.equalizerPresets.value_or(std::vector<EqualizerPreset>());
    // The graph and the compensation text from one evaluation of the curve.
    QList<double> response;
    QString compensation;
    if (next.detailed) {
        const EqualizerResponse graph = EqualizerResponse::make(next.eq, rate);
        response = QList<double>(graph.values.begin(), graph.values.end());
        compensation = text(EqualizerEditorState::headroomText(graph.headroomDB));
    }

    const auto rows = [](const std::vector<EqualizerPreset>& list) {
        std::vector<PresetRow> out;
        for (const EqualizerPreset& p : list)
            out.push_back({p.id, p.name});
        return out;
    };
    bands_->setRows(bandRows(next));
    presets_->setRows(rows(menu));
    userPresets_->setRows(rows(stored));

    change([&] {
        // The label needs menu and next.eq, and the count needs stored, so each is taken before
        // the move that gives its source away.
        presetLabel_ = EqualizerPresets::label(menu, next.eq);
        state_ = std::move(next);
        sampleRate_ = rate;
        response_ = std::move(response);
        compensationText_ = std::move(compensation);
        menu_ = std::move(menu);
        userPresetCount_ = stored.size();
        stored_ = std::move(stored);
    });
}

// Runs `store` inside notifyChangedProperties, which signals the properties that differ
// afterwards; a field assigned outside it would change without a signal. Local states come this
// way too, so appliedTurns_ also counts them: opening the conversion alert adds one, asking again
// while it is open adds none.
void EqualizerEditorBridge::change(const std::function<void()>& store) {
    // model, deviceID and detailed notify from their setters.
    if (!notifyChangedProperties(*this, store, false)) return;
    ++appliedTurns_;
    emit turnApplied();
}

QList<double> EqualizerEditorBridge::gains() const {
    QList<double> out;
    for (float g : state_.gains())
        out.push_back(g);
    return out;
}

// Takes the state as an argument because commitField() passes one that may be newer than state_.
// gains is indexed by the positions of centres, so it must be at least as long.
std::vector<EqualizerEditorBridge::BandRow>
EqualizerEditorBridge::bandRows(const EqualizerEditorState& state) const {
    std::vector<BandRow> rows;
    const auto centres = state.centres();
    const auto gains = state.gains();
    const std::string separator = decimalSeparator();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Looked up by frequency rather than index, so a revision stays with its centre when a
        // mode change renumbers the bands; a band not restored so far has 0.
        const auto revision = fieldRevisions_.find(centres[i]);
        rows.push_back({static_cast<int>(i), centres[i], gains[i],
                        text(EqualizerEditorState::fieldText(gains[i], separator)),
                        revision == fieldRevisions_.end() ? 0 : revision->second});
    }
    return rows;
}

QVariantList EqualizerEditorBridge::menuItems(const std::vector<EqualizerPreset>& presets) {
    QVariantList items;
    for (const EqualizerPreset& p : presets)
        items.push_back(QVariantMap{{"text", text(p.name)}, {"value", text(p.id)}});
    return items;
}

// Leaves state_ and the rows alone: the views change when the model reports its preferences turn.
void EqualizerEditorBridge::write(const DeviceEQ& value) {
    if (model_) model_->setEQ(deviceID_, value);
}

void EqualizerEditorBridge::setEnabled(bool enabled) {
    write(current().withEnabled(enabled));
}

void EqualizerEditorBridge::setBand(int band, double value) {
    if (band < 0) return;
    write(current().withSliderBand(static_cast<std::size_t>(band), value));
}

void EqualizerEditorBridge::commitField(int band, const QString& entry) {
    // One reading serves the checks, the new value and the restored text, so they cannot disagree.
    // With 3.33 stored and "3.3" shown, the entry "3.3" ends at the comparison below, while "3.4"
    // goes on to the parser.
    const EqualizerEditorState now = current();
    if (band < 0 || static_cast<std::size_t>(band) >= now.centres().size()) return;
    const auto index = static_cast<std::size_t>(band);
    const std::string separator = decimalSeparator();
    // Leaving a field that was not edited commits its own text: the shown one-digit value is no entry (it
    // would round a stored 3.33 to 3.3).
    if (entry == text(EqualizerEditorState::fieldText(now.gains()[index], separator))) return;
    const auto number = EqualizerEditorState::parseField(entry.toStdString(), separator);
    const auto next = number ? now.withFieldBand(index, *number) : std::nullopt;
    if (next) write(*next);
    // A refused entry, or one that leaves the gain as it was, brings no model turn that would show the
    // stored value again: show it at once.
    if (!next || next->normalizedBands() == now.gains()) {
        // The row's new revision re-evaluates the field's text binding at once; delegates stay.
        ++fieldRevisions_[now.centres()[index]];
        bands_->setRows(bandRows(now));
        bands_->applyNow();
        emit fieldRestored(band, text(EqualizerEditorState::fieldText(now.gains()[index], separator)));
    }
}

void EqualizerEditorBridge::resetBand(int band) {
    if (band < 0) return;
    write(current().withBandReset(static_cast<std::size_t>(band)));
}

void EqualizerEditorBridge::setPreamp(double value) {
    write(current().withPreamp(value));
}

void EqualizerEditorBridge::setHeadroom(bool on) {
    write(current().withHeadroom(on));
}

void EqualizerEditorBridge::requestConversion() {
    change([&] { confirmsConversion_ = true; });
}

void EqualizerEditorBridge::cancelConversion() {
    change([&] { confirmsConversion_ = false; });
}

void EqualizerEditorBridge::confirmConversion() {
    // The flag is cleared but not checked: a call without a request before it converts as well.
    change([&] { confirmsConversion_ = false; });
    write(current().converted());
}

void EqualizerEditorBridge::revertConversion() {
    if (const auto reverted = current().reverted()) write(*reverted);
}

void EqualizerEditorBridge::choosePreset(const QString& presetID) {
    if (!model_) return;
    const EqualizerEditorState now = current();
    const std::string id = presetID.toStdString();
    // Builds the offer again from the model instead of searching menu_, which may be a turn old.
    // The first preset with the id wins and ends the loop.
    for (const EqualizerPreset& preset : EqualizerPresets::list(now.eq, model_->effectiveAdvanced()))
        if (preset.id == id) return write(EqualizerPresets::chosen(preset, now.eq));
}

void EqualizerEditorBridge::flatten() {
    write(EqualizerPresets::flattened(current().eq));
}

void EqualizerEditorBridge::openEqualizer() {
    if (model_) model_->openEqualizer(deviceID_);
}

void EqualizerEditorBridge::setPresetName(const QString& name) {
    change([&] { editing_.presetName = name.toStdString(); });
}

// An empty `advanced` means the edit gave nothing to store, so the model is left alone.
void EqualizerEditorBridge::commitAdvanced(const std::optional<AdvancedPreferences>& advanced) {
    if (model_ && advanced) model_->updateAdvanced(*advanced);
}

void EqualizerEditorBridge::savePreset() {
    if (!model_) return;
    // save() works on a copy so that editing_ still holds the old values when change() compares;
    // altered in place beforehand, the differences would go unsignalled. The local state is stored
    // before the model is written. renamePreset() and deletePreset() keep the same order.
    PresetEditing next = editing_;
    const auto advanced = next.save(model_->effectiveAdvanced(), current().eq, platform::randomUUID());
    change([&] { editing_ = next; });
    commitAdvanced(advanced);
}

void EqualizerEditorBridge::pickPreset(const QString& presetID) {
    if (!model_) return;
    const auto advanced = model_->effectiveAdvanced();
    if (!advanced.equalizerPresets) return;
    // Searches the stored presets, not the whole menu; an unknown id leaves the editing state as
    // it is.
    for (const EqualizerPreset& preset : *advanced.equalizerPresets)
        if (preset.id == presetID.toStdString()) return change([&] { editing_.pick(preset); });
}

void EqualizerEditorBridge::renamePreset() {
    if (!model_) return;
    PresetEditing next = editing_;
    const auto advanced = next.rename(model_->effectiveAdvanced());
    change([&] { editing_ = next; });
    commitAdvanced(advanced);
}

void EqualizerEditorBridge::deletePreset() {
    if (!model_) return;
    PresetEditing next = editing_;
    const auto advanced = next.remove(model_->effectiveAdvanced());
    change([&] { editing_ = next; });
    commitAdvanced(advanced);
}

} // namespace ui
