/*
 * Shows one application's AppPanelState to QML and turns what the user picks there into model
 * calls. The constructor and update() are the two places where state_ is set; the properties, the
 * two choice lists and the route menu's rows are read from it. update() compares the old state
 * with the new one field by field and emits a signal per difference. In the other direction the
 * invokables call model_ with id_ and leave state_ alone, so the effect of a choice shows once
 * update() brings the next state.
 */
#include "ui/panel/app_bridge.h"

#include <QVariant>
#include <QtGlobal>
#include <utility>

namespace ui {

namespace {

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

// Rows are keyed by the channel's number as text, so a row keeps its key when its title or check
// changes.
std::unique_ptr<KeyedListModel<EarChoice>> earList() {
    using List = KeyedListModel<EarChoice>;
    return std::make_unique<List>(
        [](const EarChoice& c) { return QString::number(static_cast<int>(c.channel)); },
        std::vector<List::Role>{
            {"channel", [](const EarChoice& c) { return QVariant(static_cast<int>(c.channel)); }},
            {"title", [](const EarChoice& c) { return QVariant(qtext(c.title)); }},
            {"checked", [](const EarChoice& c) { return QVariant(c.checked); }}});
}

// The key is the device id and not a title, so two devices with the same name remain separate
// rows.
std::unique_ptr<KeyedListModel<OutputChoice>> outputList() {
    using List = KeyedListModel<OutputChoice>;
    return std::make_unique<List>(
        [](const OutputChoice& c) { return qtext(c.device.id); },
        std::vector<List::Role>{
            {"deviceID", [](const OutputChoice& c) { return QVariant(qtext(c.device.id)); }},
            {"title", [](const OutputChoice& c) { return QVariant(qtext(c.menuTitle)); }},
            {"name", [](const OutputChoice& c) { return QVariant(qtext(c.name)); }},
            {"checked", [](const OutputChoice& c) { return QVariant(c.checked); }},
            {"offline", [](const OutputChoice& c) { return QVariant(c.offline); }}});
}

// Phase::idle leaves the switch and shares the final return, so a value without a case also reads
// as "idle". With no default label, compilers can still warn when a new phase is not handled.
const char* phaseName(AppAudioPresentation::Phase phase) {
    using Phase = AppAudioPresentation::Phase;
    switch (phase) {
    case Phase::paused:
        return "paused";
    case Phase::pending:
        return "pending";
    case Phase::active:
        return "active";
    case Phase::error:
        return "error";
    case Phase::idle:
        break;
    }
    return "idle";
}

} // namespace

AppBridge::AppBridge(AppModel& model, AppPanelState state, QObject* parent)
    : QObject(parent), model_(model), appID_(QString::fromStdString(state.appID)), id_(state.appID),
      state_(std::move(state)), ears_(earList()), outputs_(outputList()) {
    // The lists are created without rows, and update() fills them only on a difference, so the
    // first rows have to be set here.
    setChoices();
}

AppBridge::~AppBridge() = default;

QString AppBridge::phase() const {
    return phaseName(state_.presentation.phase);
}

QUrl AppBridge::iconSource() const {
    return state_.icon.path.empty() ? QUrl() : QUrl::fromLocalFile(QString::fromStdString(state_.icon.path));
}

// The same object is returned for the bridge's whole life and only its rows change, which is what
// lets the property be CONSTANT. ears_ keeps ownership.
KeyedListModelBase* AppBridge::earChoices() const {
    return ears_.get();
}

KeyedListModelBase* AppBridge::outputChoices() const {
    return outputs_.get();
}

// The lists change with the properties, not a turn later.
void AppBridge::setChoices() {
    ears_->setRows({state_.ears.begin(), state_.ears.end()});
    ears_->applyNow();
    outputs_->setRows(state_.outputs);
    outputs_->applyNow();
}

// The new state is in place before the first signal goes out, so a handler that reads other
// properties gets the new values throughout, not a mix. `before` is a copy of its own, while `now`
// refers to state_.
void AppBridge::update(AppPanelState next) {
    const AppPanelState before = std::exchange(state_, std::move(next));
    const AppPanelState& now = state_;
    // Done ahead of the signals, so that their handlers find the lists already matching the new
    // state.
    if (before.ears != now.ears || before.outputs != now.outputs) setChoices();
    // Takes the signal as a member pointer, so each line below pairs one comparison with one
    // signal. A new property needs its own line here, or its bindings keep the old value.
    auto notify = [this](bool changed, void (AppBridge::*signal)()) {
        if (changed) (this->*signal)();
    };
    notify(before.running != now.running, &AppBridge::runningChanged);
    notify(before.saved != now.saved, &AppBridge::savedChanged);
    notify(before.presentation.phase != now.presentation.phase, &AppBridge::phaseChanged);
    notify(before.row.quiet != now.row.quiet, &AppBridge::quietChanged);
    notify(before.row.failed != now.row.failed, &AppBridge::failedChanged);
    notify(before.row.badge != now.row.badge, &AppBridge::badgeChanged);
    notify(before.row.notice != now.row.notice, &AppBridge::noticeChanged);
    notify(before.statusSymbol != now.statusSymbol, &AppBridge::statusSymbolChanged);
    // Compared by result because the state works both texts out in methods. One failure followed
    // by another can change the text while the phase stays "error".
    notify(before.errorMessage() != now.errorMessage(), &AppBridge::errorMessageChanged);
    notify(before.errorText() != now.errorText(), &AppBridge::errorTextChanged);
    notify(before.name != now.name, &AppBridge::nameChanged);
    // One signal serves iconSource, iconSymbol and iconPath, so the icon is compared as a whole.
    notify(before.icon != now.icon, &AppBridge::iconChanged);
    notify(before.identityHelp != now.identityHelp, &AppBridge::identityHelpChanged);
    notify(before.identityAccessibleName != now.identityAccessibleName,
           &AppBridge::identityAccessibleNameChanged);
    notify(before.volume != now.volume, &AppBridge::volumeChanged);
    notify(before.volumeLabel != now.volumeLabel, &AppBridge::volumeLabelChanged);
    notify(before.mute.active != now.mute.active, &AppBridge::mutedChanged);
    notify(before.mute.symbol != now.mute.symbol, &AppBridge::muteSymbolChanged);
    notify(before.mute.help != now.mute.help, &AppBridge::muteHelpChanged);
    notify(before.mute.accessibleName != now.mute.accessibleName, &AppBridge::muteAccessibleNameChanged);
    notify(before.mute.accessibleValue != now.mute.accessibleValue, &AppBridge::muteAccessibleValueChanged);
    // solo.symbol is not compared: soloSymbol is declared CONSTANT, so it must stay the same for
    // the bridge's life.
    notify(before.solo.active != now.solo.active, &AppBridge::soloActiveChanged);
    notify(before.solo.help != now.solo.help, &AppBridge::soloHelpChanged);
    notify(before.solo.accessibleName != now.solo.accessibleName, &AppBridge::soloAccessibleNameChanged);
    notify(before.solo.accessibleValue != now.solo.accessibleValue, &AppBridge::soloAccessibleValueChanged);
    notify(before.pill.ear != now.pill.ear, &AppBridge::earChanged);
    notify(before.pill.earText != now.pill.earText, &AppBridge::earTextChanged);
    notify(before.pill.oneEar != now.pill.oneEar, &AppBridge::oneEarChanged);
    notify(before.pill.routeText != now.pill.routeText, &AppBridge::routeTextChanged);
    notify(before.pill.highlighted != now.pill.highlighted, &AppBridge::pillHighlightedChanged);
    notify(before.pill.compactText != now.pill.compactText, &AppBridge::pillCompactTextChanged);
    notify(before.pill.compactSymbol != now.pill.compactSymbol, &AppBridge::pillCompactSymbolChanged);
    notify(before.pill.help != now.pill.help, &AppBridge::pillHelpChanged);
    notify(before.pill.accessibleName != now.pill.accessibleName, &AppBridge::pillAccessibleNameChanged);
    notify(before.pill.accessibleValue != now.pill.accessibleValue, &AppBridge::pillAccessibleValueChanged);
    notify(before.followTitle != now.followTitle, &AppBridge::followTitleChanged);
    notify(before.followChecked != now.followChecked, &AppBridge::followCheckedChanged);
    notify(before.offlineCaption != now.offlineCaption, &AppBridge::offlineCaptionChanged);
    // These are the four fields routeMenuItems() reads; its other texts are fixed. A further field
    // used there has to join this condition, or the open menu would not follow it.
    notify(before.ears != now.ears || before.outputs != now.outputs ||
               before.followTitle != now.followTitle || before.followChecked != now.followChecked,
           &AppBridge::routeMenuItemsChanged);
}

namespace {

// routeMenuItems() writes these values and chooseRouteItem() reads them back. Only the prefix is
// cut off, so a device id may itself contain colons: "output:a:b" gives "a:b".
constexpr const char* kEarValue = "ear:";
constexpr const char* kOutputValue = "output:";
constexpr const char* kOpenValue = "open";

// Such a row has no "value" key, so it holds nothing to hand back to chooseRouteItem().
QVariantMap menuRow(const char* kind, const QString& text) {
    return {{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text}};
}

QVariantMap menuChoice(const QString& text, bool checked, const QString& value) {
    return {{QStringLiteral("text"), text},
            {QStringLiteral("checked"), checked},
            {QStringLiteral("value"), value}};
}

} // namespace

// Builds the whole list anew on each read, in display order. Three ears and two outputs make
// eleven rows: title, three ears, note, title, follow item, two outputs, divider and settings.
QVariantList AppBridge::routeMenuItems() const {
    QVariantList items;
    items.append(menuRow("section", earSectionTitle()));
    for (const EarChoice& ear : state_.ears)
        items.append(menuChoice(qtext(ear.title), ear.checked,
                                kEarValue + QString::number(static_cast<int>(ear.channel))));
    items.append(menuRow("text", earNote()));
    items.append(menuRow("section", outputSectionTitle()));
    // The bare prefix stands for following the system: chooseRouteItem() cuts it to an empty id,
    // which chooseOutput() takes as no own output.
    items.append(menuChoice(followTitle(), state_.followChecked, QString::fromLatin1(kOutputValue)));
    for (const OutputChoice& output : state_.outputs)
        items.append(
            menuChoice(qtext(output.menuTitle), output.checked, kOutputValue + qtext(output.device.id)));
    items.append(menuRow("divider", QString()));
    items.append(menuChoice(settingsTitle(), false, QString::fromLatin1(kOpenValue)));
    return items;
}

void AppBridge::chooseRouteItem(const QVariant& value) {
    const QString chosen = value.toString();
    if (chosen.startsWith(QLatin1String(kEarValue))) {
        bool number = false;
        const int channel = chosen.mid(int(qstrlen(kEarValue))).toInt(&number);
        // toInt() gives 0 for text that is no number, and 0 is a valid channel. Passing -1 instead
        // lets chooseEar() refuse "ear:x" with its warning, while "ear:2" passes 2 on.
        chooseEar(number ? channel : -1);
    } else if (chosen.startsWith(QLatin1String(kOutputValue))) {
        chooseOutput(chosen.mid(int(qstrlen(kOutputValue))));
    } else if (chosen == QLatin1String(kOpenValue)) {
        emit open(appID_);
    } else {
        qWarning("AppBridge: no route menu item %s", qPrintable(chosen));
    }
}

void AppBridge::setVolume(double volume) {
    model_.setAppVolume(id_, static_cast<float>(volume));
}

void AppBridge::toggleMute() {
    model_.toggleAppMute(id_);
}

void AppBridge::toggleSolo() {
    model_.toggleSolo(id_);
}

// The range is checked before the cast, so no value outside the enumeration reaches the model. The
// check relies on `right` being the highest channel: 2 passes, 3 is refused.
void AppBridge::chooseEar(int channel) {
    if (channel < 0 || channel > static_cast<int>(PlaybackChannel::right)) {
        qWarning("AppBridge: no playback channel %d", channel);
        return;
    }
    const auto chosen = static_cast<PlaybackChannel>(channel);
    // Asks the model and not state_, which may lag behind it until the next update(). A level
    // without a single ear counts as stereo, so choosing stereo then writes nothing.
    if (model_.effectiveLevel(id_).singleEar.value_or(PlaybackChannel::stereo) == chosen) return;
    model_.setPlaybackChannel(chosen, id_);
}

void AppBridge::chooseOutput(const QString& deviceID) {
    // An empty id becomes nullopt, not an optional holding an empty string; the two would compare
    // as different below. Choosing to follow the system when no own output is set is thus nullopt
    // against nullopt, and nothing is written.
    const std::optional<std::string> chosen =
        deviceID.isEmpty() ? std::nullopt : std::optional<std::string>(deviceID.toStdString());
    if (model_.effectiveLevel(id_).outputDeviceID == chosen) return;
    model_.setAppOutput(id_, chosen);
}

// Neither call takes id_, so a retry from one row is not limited to this application.
void AppBridge::retry() {
    model_.engine->retry();
    model_.reconcile();
}

void AppBridge::openAudioPermission() {
    model_.openAudioPermission();
}

} // namespace ui
