/*
 * Connects the application model with the QML pages in both directions. Towards QML, a page
 * derives a plain state from the model, keeps it in state_ and fills its keyed lists from it, once
 * in the constructor and again in reload() when the state differs. Towards the model, the
 * invokables convert their arguments and make a model call, leaving state_ alone; the result comes
 * back through reload(). The detail page also holds text that belongs to no model field, so it
 * emits `changed` itself when that text moves. The last class ties the detail page to the scene
 * the navigator shows.
 */
#include "ui/settings/settings_scene_pages.h"

#include "ui/kit/device_artwork_view.h"

#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {

QStringList qmlTexts(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& text : texts)
        out << qmlText(text);
    return out;
}

// Numbers follow the position and start at 1. Moving C to the front of A, B, C gives C 1, A 2, B
// 3; since the number takes part in the row's equality, A and B count as changed rows too.
std::vector<AutomaticListRow> numbered(const std::vector<AutomaticDeviceLine>& lines) {
    std::vector<AutomaticListRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i)
        rows.push_back({lines[i], static_cast<int>(i) + 1});
    return rows;
}

// The first function gives a row's key, the device id, which identifies the row from one update to
// the next. The role names are the ones QML delegates read, so renaming one here means renaming it
// there. The four device lists share this set of roles.
std::unique_ptr<KeyedListModel<AutomaticListRow>> deviceLines(QObject* parent) {
    using Row = AutomaticListRow;
    return std::make_unique<KeyedListModel<Row>>(
        [](const Row& r) { return qmlText(r.line.bookmark.id); },
        std::vector<KeyedListModel<Row>::Role>{
            {"deviceID", [](const Row& r) { return QVariant(qmlText(r.line.bookmark.id)); }},
            {"bookmark", [](const Row& r) { return QVariant::fromValue(BookmarkValue(r.line.bookmark)); }},
            {"name", [](const Row& r) { return QVariant(qmlText(r.line.name)); }},
            {"included", [](const Row& r) { return QVariant(r.line.included); }},
            {"offline", [](const Row& r) { return QVariant(r.line.offline); }},
            {"accessibleName", [](const Row& r) { return QVariant(qmlText(r.line.accessibleName)); }},
            {"number", [](const Row& r) { return QVariant(r.number); }},
        },
        parent);
}

// The stored scene with that id; none when no scene has it.
std::optional<AudioScene> storedScene(const AppModel& model, const std::string& id) {
    // The advanced settings are optional; without them there are no scenes to search.
    if (!model.preferences->advanced) return std::nullopt;
    const auto& scenes = model.preferences->advanced->scenes;
    const auto scene =
        std::find_if(scenes.begin(), scenes.end(), [&](const AudioScene& s) { return s.id == id; });
    if (scene == scenes.end()) return std::nullopt;
    // Returned as a copy, so the scene handed to applyScene stays valid even if the list in the
    // preferences changes during that call.
    return *scene;
}

// QML passes signed integers while a Shortcut holds unsigned ones. A negative value is refused
// before the cast, which would turn -1 into 4294967295. Zero passes for both: a key code of 0 is
// accepted, and a modifier mask of 0 means no modifier bit is set.
std::optional<Shortcut> recorded(int key, int modifiers, const QString& label) {
    if (key < 0 || modifiers < 0) {
        qWarning("ShortcutsPage: no combination has key %d and modifiers %d", key, modifiers);
        return std::nullopt;
    }
    return Shortcut{static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(modifiers),
                    label.toStdString()};
}

// What a scene's state line and summary read: the settings, the live devices, the scene being applied and
// what tells whether the active scene still matches the configuration.
const std::vector<ModelField> kSceneFields{ModelField::preferences,
                                           ModelField::devices,
                                           ModelField::applyingSceneID,
                                           ModelField::activeSceneID,
                                           ModelField::activeSceneReference,
                                           ModelField::soloAppID,
                                           ModelField::systemVolume,
                                           ModelField::systemMuted,
                                           ModelField::inputVolume,
                                           ModelField::inputMuted,
                                           ModelField::outputID,
                                           ModelField::inputID};

} // namespace

// ---- Automatic switching ----

struct AutomaticRulesPage::Lists {
    std::unique_ptr<KeyedListModel<AutomaticListRow>> outputRows, outputCandidates, inputRows,
        inputCandidates;
};

AutomaticRulesPage::AutomaticRulesPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences, ModelField::devices}, parent),
      state_(AutomaticRulesState::of(model)), lists_(std::make_unique<Lists>()) {
    // The four models are made once and live as long as the page, as their CONSTANT properties
    // promise; later updates exchange rows, not models. They have to exist before showLists(),
    // which dereferences them.
    lists_->outputRows = deviceLines(this);
    lists_->outputCandidates = deviceLines(this);
    lists_->inputRows = deviceLines(this);
    lists_->inputCandidates = deviceLines(this);
    showLists();
}

// Defined here because Lists is only declared in the header, and unique_ptr needs the complete
// type to delete it. As members, the models are destroyed before the QObject base gets to delete
// its remaining children.
AutomaticRulesPage::~AutomaticRulesPage() = default;

KeyedListModelBase* AutomaticRulesPage::outputRows() const {
    return lists_->outputRows.get();
}
KeyedListModelBase* AutomaticRulesPage::outputCandidates() const {
    return lists_->outputCandidates.get();
}
KeyedListModelBase* AutomaticRulesPage::inputRows() const {
    return lists_->inputRows.get();
}
KeyedListModelBase* AutomaticRulesPage::inputCandidates() const {
    return lists_->inputCandidates.get();
}

QStringList AutomaticRulesPage::outputIDs() const {
    return qmlTexts(state_.output.ids());
}
QStringList AutomaticRulesPage::inputIDs() const {
    return qmlTexts(state_.input.ids());
}

// Each list is numbered on its own, so a candidate list starts at 1 again instead of continuing
// the priority list above it.
void AutomaticRulesPage::showLists() {
    showRows(*lists_->outputRows, numbered(state_.output.rows));
    showRows(*lists_->outputCandidates, numbered(state_.output.candidates));
    showRows(*lists_->inputRows, numbered(state_.input.rows));
    showRows(*lists_->inputCandidates, numbered(state_.input.candidates));
}

// Returns whether the page's state changed. An equal state leaves the rows untouched; a different
// one is stored first, because showLists() reads state_.
bool AutomaticRulesPage::reload() {
    if (!replace(state_, AutomaticRulesState::of(model()))) return false;
    showLists();
    return true;
}

// `input` picks the direction here and in the two methods below: true for the input rules, false
// for the output rules.
void AutomaticRulesPage::setAutomatic(bool input, bool enabled) {
    model().setAutomatic(input, enabled);
}

void AutomaticRulesPage::setIncluded(const QString& deviceID, bool input, bool included) {
    model().setAutomaticDevice(deviceID.toStdString(), input, included);
}

void AutomaticRulesPage::move(const QString& deviceID, bool input, int offset) {
    model().moveAutomaticDevice(deviceID.toStdString(), input, offset);
}

// The rules are applied first, so the refresh that follows reads the situation after the switch.
void AutomaticRulesPage::switchByPriority() {
    model().applyAutomaticRules(true, std::nullopt);
    model().refresh(true);
}

// ---- Scene list ----

SceneListPage::SceneListPage(AppModel& model, QObject* parent)
    : PageObject(model, kSceneFields, parent), state_(SceneListState::of(model)) {
    using Card = SceneCardState;
    // Cards are keyed by scene id, so a renamed or moved scene remains the same row. Optional text
    // is flattened for QML: a card without a state line gives an empty string, not an undefined
    // value.
    cards_ = std::make_unique<KeyedListModel<Card>>(
        [](const Card& c) { return qmlText(c.id); },
        std::vector<KeyedListModel<Card>::Role>{
            {"sceneID", [](const Card& c) { return QVariant(qmlText(c.id)); }},
            {"name", [](const Card& c) { return QVariant(qmlText(c.name)); }},
            {"stateLine",
             [](const Card& c) { return QVariant(qmlText(c.stateLine.value_or(std::string()))); }},
            {"outputDevice", [](const Card& c) { return QVariant(qmlText(c.summary.output.device)); }},
            {"outputValue", [](const Card& c) { return QVariant(qmlText(c.summary.output.value)); }},
            {"inputDevice", [](const Card& c) { return QVariant(qmlText(c.summary.input.device)); }},
            {"inputValue", [](const Card& c) { return QVariant(qmlText(c.summary.input.value)); }},
            {"settingsText", [](const Card& c) { return QVariant(qmlText(c.summary.settings)); }},
            {"multiOutputText", [](const Card& c) { return QVariant(qmlText(c.summary.multiOutput)); }},
            {"applying", [](const Card& c) { return QVariant(c.apply.applying); }},
            {"applyTitle", [](const Card& c) { return QVariant(qmlText(c.apply.title)); }},
            {"applyEnabled", [](const Card& c) { return QVariant(c.apply.enabled); }},
            {"canMoveUp", [](const Card& c) { return QVariant(c.canMoveUp); }},
            {"canMoveDown", [](const Card& c) { return QVariant(c.canMoveDown); }},
            {"detailAccessibleName",
             [](const Card& c) { return QVariant(qmlText(c.detailAccessibleName())); }},
            {"moveUpAccessibleName",
             [](const Card& c) { return QVariant(qmlText(c.moveUpAccessibleName())); }},
            {"moveDownAccessibleName",
             [](const Card& c) { return QVariant(qmlText(c.moveDownAccessibleName())); }},
        },
        this);
    // The first fill happens here, since reload() pushes rows only for a state that differs from
    // the one just stored.
    showRows(*cards_, state_.cards);
}

SceneListPage::~SceneListPage() = default;

KeyedListModelBase* SceneListPage::cards() const {
    return cards_.get();
}

bool SceneListPage::reload() {
    if (!replace(state_, SceneListState::of(model()))) return false;
    showRows(*cards_, state_.cards);
    return true;
}

// Judges the typed text alone and reads nothing from the model or the cards, so QML can call it on
// each edit.
bool SceneListPage::saveEnabled(const QString& name) const {
    return SceneListState::saveEnabled(name.toStdString());
}

// No id is passed here, unlike SceneDetailPage::updateFromCurrent(), which names the scene it
// saves to.
void SceneListPage::save(const QString& name) {
    model().saveScene(name.toStdString(), std::nullopt);
}

void SceneListPage::move(const QString& sceneID, int offset) {
    model().moveScene(sceneID.toStdString(), offset);
}

// Only makes the copy; opening it is left to the caller, which has to test for the empty string
// first.
QString SceneListPage::duplicate(const QString& sceneID) {
    const std::optional<AudioScene> copy = model().duplicateScene(sceneID.toStdString());
    return copy ? qmlText(copy->id) : QString();
}

// The scene is looked up at the moment of the call, not taken from the card, so the stored version
// is applied. An id that is no longer stored does nothing.
void SceneListPage::apply(const QString& sceneID) {
    if (const auto scene = storedScene(model(), sceneID.toStdString())) model().applyScene(*scene);
}

void SceneListPage::stopApplying() {
    model().stopSceneApplication();
}

// ---- Scene detail ----

SceneDetailPage::SceneDetailPage(AppModel& model, const QString& sceneID, QObject* parent)
    : PageObject(model, kSceneFields, parent), sceneID_(sceneID),
      state_(SceneDetailState::of(model, sceneID.toStdString())) {
    using Line = SceneMultiOutputLine;
    multiOutput_ = std::make_unique<KeyedListModel<Line>>(
        [](const Line& l) { return qmlText(l.id); },
        std::vector<KeyedListModel<Line>::Role>{
            {"deviceID", [](const Line& l) { return QVariant(qmlText(l.id)); }},
            {"name", [](const Line& l) { return QVariant(qmlText(l.name)); }},
            {"help", [](const Line& l) { return QVariant(qmlText(l.help)); }},
            {"offline", [](const Line& l) { return QVariant(l.offline); }},
            {"level", [](const Line& l) { return QVariant(double(l.level)); }},
        },
        this);
    // The name field starts from the stored name. A scene that was not found is passed as nullopt,
    // which keeps it apart from a scene whose name is an empty string.
    fields_.follow(sceneID_.toStdString(), state_.found ? std::optional(state_.scene.name) : std::nullopt);
    showRows(*multiOutput_, state_.multiOutput);
}

SceneDetailPage::~SceneDetailPage() = default;

KeyedListModelBase* SceneDetailPage::multiOutput() const {
    return multiOutput_.get();
}

// Both steps must run on each reload, so their results are kept in variables; joined directly with
// ||, a changed state would skip the field's update. The state comes first because the field
// follows the name in the new state_. The lines depend on the state alone, whereas a change in
// either one counts as a change of the page.
bool SceneDetailPage::reload() {
    const bool stateChanged = replace(state_, SceneDetailState::of(model(), sceneID_.toStdString()));
    const bool fieldChanged = fields_.follow(sceneID_.toStdString(),
                                             state_.found ? std::optional(state_.scene.name) : std::nullopt);
    if (stateChanged) showRows(*multiOutput_, state_.multiOutput);
    return stateChanged || fieldChanged;
}

// The id is stored before reload(), which looks the scene up by it. `changed` is emitted whatever
// reload() returns, because the id is itself a property: going from one unknown id to another may
// leave the state equal, yet sceneID differs. An equal id returns at once, so a tab change in the
// navigator, which also emits `changed`, leaves the typed name alone.
void SceneDetailPage::setSceneID(const QString& sceneID) {
    if (sceneID == sceneID_) return;
    sceneID_ = sceneID;
    reload();
    emit changed();
}

// Writing the text already held emits nothing, which ends the round trip when the QML field and
// this property are bound to each other. Otherwise `changed` is needed because renameEnabled is
// worked out from the typed text.
void SceneDetailPage::setFieldText(const QString& text) {
    const std::string name = text.toStdString();
    if (name == fields_.name()) return;
    fields_.setName(name);
    emit changed();
}

// QML reads this list by position, so the order is part of the interface: 0 to 2 are the output's
// label, device and value, 3 to 5 the same for the input, 6 the settings text and 7 the
// multi-output text.
QStringList SceneDetailPage::summary() const {
    const SceneSummaryText& s = state_.summary;
    return {qmlText(s.output.label), qmlText(s.output.device), qmlText(s.output.value),
            qmlText(s.input.label),  qmlText(s.input.device),  qmlText(s.input.value),
            qmlText(s.settings),     qmlText(s.multiOutput)};
}

// Sends the typed text, not the stored name; state_.scene.name changes once the model's new name
// is read back.
void SceneDetailPage::rename() {
    model().renameScene(sceneID_.toStdString(), fields_.name());
}

// The page stays on the original scene, and only the note about the copy changes. That note lives
// in fields_, not in the model, so `changed` is emitted here. When the model makes no copy, the
// earlier note remains.
void SceneDetailPage::duplicate() {
    const std::optional<AudioScene> copy = model().duplicateScene(sceneID_.toStdString());
    if (!copy) return;
    fields_.copied(copy->name);
    emit changed();
}

// Without a found scene there is no stored name or id to save under. The stored name is used even
// while the field holds an edited one, so updating a scene does not rename it.
void SceneDetailPage::updateFromCurrent() {
    if (!state_.found) return;
    model().saveScene(state_.scene.name, state_.scene.id);
}

// sceneID_ is kept, so the next reload looks for the same id, and `found` turns false once the
// scene is gone from the model.
void SceneDetailPage::remove() {
    model().deleteScene(sceneID_.toStdString());
}

void SceneDetailPage::apply() {
    if (const auto scene = storedScene(model(), sceneID_.toStdString())) model().applyScene(*scene);
}

void SceneDetailPage::stopApplying() {
    model().stopSceneApplication();
}

// ---- Shortcuts ----

ShortcutsPage::ShortcutsPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences, ModelField::shortcutErrors}, parent),
      state_(ShortcutRowsState::of(model)) {
    // Captured by value in the roles below, because they are called long after this constructor
    // has returned and its locals are gone.
    auto display = [](const std::optional<Shortcut>& s) {
        return QVariant(s ? qmlText(s->display()) : QString());
    };
    using Action = ActionShortcutRow;
    // The key and the "action" role are the action's raw value, the same string QML passes back to
    // setShortcut() and clearShortcut(), where hotkeyAction() turns it into the action again.
    actions_ = std::make_unique<KeyedListModel<Action>>(
        [](const Action& a) { return qmlText(rawValue(a.action)); },
        std::vector<KeyedListModel<Action>::Role>{
            {"action", [](const Action& a) { return QVariant(qmlText(rawValue(a.action))); }},
            {"title", [](const Action& a) { return QVariant(qmlText(a.title())); }},
            {"shortcut", [display](const Action& a) { return display(a.shortcut); }},
            {"shortcutValue", [](const Action& a) { return QVariant::fromValue(ShortcutValue(a.shortcut)); }},
            {"clearAccessibleName",
             [](const Action& a) { return QVariant(qmlText(a.clearAccessibleName())); }},
        },
        this);
    using Scene = SceneShortcutRowState;
    // "shortcut" is the text to show and "shortcutValue" the combination itself for the recorder;
    // both come from the same optional, so they are empty together.
    scenes_ = std::make_unique<KeyedListModel<Scene>>(
        [](const Scene& s) { return qmlText(s.sceneID); },
        std::vector<KeyedListModel<Scene>::Role>{
            {"sceneID", [](const Scene& s) { return QVariant(qmlText(s.sceneID)); }},
            {"name", [](const Scene& s) { return QVariant(qmlText(s.name)); }},
            {"shortcut", [display](const Scene& s) { return display(s.shortcut); }},
            {"shortcutValue", [](const Scene& s) { return QVariant::fromValue(ShortcutValue(s.shortcut)); }},
        },
        this);
    // The actions are copied into a vector, the form in which the list's rows are handed over; the
    // scenes are passed as they are.
    showRows(*actions_, std::vector<Action>(state_.actions.begin(), state_.actions.end()));
    showRows(*scenes_, state_.scenes);
}

ShortcutsPage::~ShortcutsPage() = default;

KeyedListModelBase* ShortcutsPage::actions() const {
    return actions_.get();
}

KeyedListModelBase* ShortcutsPage::scenes() const {
    return scenes_.get();
}

QStringList ShortcutsPage::errors() const {
    QStringList out;
    for (const std::string& error : state_.errors)
        out << qmlText(error);
    return out;
}

// One state covers both lists and the error texts, so a change in any of them pushes both lists
// again.
bool ShortcutsPage::reload() {
    if (!replace(state_, ShortcutRowsState::of(model()))) return false;
    showRows(*actions_, std::vector<ActionShortcutRow>(state_.actions.begin(), state_.actions.end()));
    showRows(*scenes_, state_.scenes);
    return true;
}

// Both the action name and the combination must be valid before the model is called. A bad one
// logs a warning and leaves the stored shortcut as it was: a key of -1 does not clear it, since
// clearing has its own method.
void ShortcutsPage::setShortcut(const QString& action, int key, int modifiers, const QString& label) {
    const auto which = hotkeyAction(action.toStdString());
    if (!which) {
        qWarning("ShortcutsPage: no action is named \"%s\"", qPrintable(action));
        return;
    }
    if (const auto shortcut = recorded(key, modifiers, label)) model().setShortcut(*which, shortcut);
}

void ShortcutsPage::clearShortcut(const QString& action) {
    const auto which = hotkeyAction(action.toStdString());
    if (!which) {
        qWarning("ShortcutsPage: no action is named \"%s\"", qPrintable(action));
        return;
    }
    model().setShortcut(*which, std::nullopt);
}

// The scene id goes to the model as given; only the combination is checked here.
void ShortcutsPage::setSceneShortcut(const QString& sceneID, int key, int modifiers, const QString& label) {
    if (const auto shortcut = recorded(key, modifiers, label))
        model().setSceneShortcut(sceneID.toStdString(), shortcut);
}

void ShortcutsPage::clearSceneShortcut(const QString& sceneID) {
    model().setSceneShortcut(sceneID.toStdString(), std::nullopt);
}

// An empty value means the shortcut is to be cleared and takes the clearing path. A combination is
// split into its parts and passes through the same checks as one set directly.
void ShortcutsPage::recordShortcut(const QString& action, const ShortcutValue& value) {
    if (!value.shortcut()) return clearShortcut(action);
    setShortcut(action, value.key(), value.modifiers(), value.label());
}

// Needs no branch: the optional goes to the model whole, and an empty one asks for the same as
// clearSceneShortcut().
void ShortcutsPage::recordSceneShortcut(const QString& sceneID, const ShortcutValue& value) {
    model().setSceneShortcut(sceneID.toStdString(), value.shortcut());
}

// ---- The four pages ----

ScenePages::ScenePages(AppModel& model, SettingsNavigator& navigator, QObject* parent)
    : QObject(parent), automatic_(std::make_unique<AutomaticRulesPage>(model)),
      list_(std::make_unique<SceneListPage>(model)),
      detail_(std::make_unique<SceneDetailPage>(model, navigator.sceneID())),
      shortcuts_(std::make_unique<ShortcutsPage>(model)) {
    // Connected before the view is made, so the page has the scene before the view shows it.
    connect(&navigator, &SettingsNavigator::changed, this,
            [this, nav = &navigator] { detail_->setSceneID(nav->sceneID()); });
}

// The pages were made without a QObject parent, so the unique_ptr members are their owners and
// delete them here. The connection to the navigator has this object as its context and ends with
// it.
ScenePages::~ScenePages() = default;

} // namespace ui
