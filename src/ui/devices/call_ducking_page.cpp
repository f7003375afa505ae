/*
 * Shows the call-ducking settings to QML and passes edits on to the application model. The
 * constructor and reload() take a snapshot of the model into state_ and fill both row lists from
 * it. The edit methods only send a CallDuckingChange or a pause toggle and leave state_ alone, so
 * an edit shows here once reload() has read the model again.
 */
#include "ui/devices/call_ducking_page.h"

#include "platform/applications.h"
#include "ui/bridge/qml_text.h"
#include "ui/devices/application_chooser.h"

#include <QVariant>
#include <utility>

namespace ui {

namespace {

// Rows are keyed by application id, so two applications with the same name stay separate rows.
std::unique_ptr<KeyedListModel<CallAppRow>> appRows(QObject* parent) {
    using Row = CallAppRow;
    return std::make_unique<KeyedListModel<Row>>([](const Row& r) { return qmlText(r.id); },
                                                 std::vector<KeyedListModel<Row>::Role>{
                                                     {"appID", [](const Row& r) { return qmlValue(r.id); }},
                                                     {"name", [](const Row& r) { return qmlValue(r.name); }},
                                                 },
                                                 parent);
}

} // namespace

// state_ is declared before the two lists and so is initialized first; the body needs all three,
// since it fills the lists from the snapshot.
CallDuckingPage::CallDuckingPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences, ModelField::apps, ModelField::callState}, parent),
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

// When replace() returns false both lists stay as they are. Otherwise state_ already holds the new
// snapshot when the rows are taken from it.
bool CallDuckingPage::reload() {
    if (!replace(state_, CallDuckingPageState::of(model()))) return false;
    showRows(*callApps_, state_.callApps);
    showRows(*addMenu_, state_.addMenu);
    return true;
}

void CallDuckingPage::setEnabled(bool enabled) {
    model().setCallDucking(CallDuckingChange::enabled(enabled));
}

void CallDuckingPage::addApp(const QString& appID) {
    if (appID.isEmpty()) return;
    model().setCallDucking(CallDuckingChange::addCallApp(appID.toStdString()));
}

void CallDuckingPage::removeApp(const QString& appID) {
    model().setCallDucking(CallDuckingChange::removeCallApp(appID.toStdString()));
}

void CallDuckingPage::setLevel(double level) {
    // The model ignores a value that is not finite.
    model().setCallDucking(CallDuckingChange::remainingVolume(static_cast<float>(level)));
}

void CallDuckingPage::togglePause() {
    model().toggleCallDuckingPause();
}

// An application's value is a map holding its id under "app", while the last entry's value is the
// plain string "other". An application whose id happened to be "other" is therefore not taken for
// the chooser entry.
QVariantList CallDuckingPage::addMenuItems() const {
    QVariantList items;
    for (const CallAppRow& app : state_.addMenu)
        items.push_back(
            QVariantMap{{QStringLiteral("text"), qmlText(app.name)},
                        {QStringLiteral("value"), QVariantMap{{QStringLiteral("app"), qmlText(app.id)}}}});
    items.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("divider")}});
    items.push_back(QVariantMap{{QStringLiteral("text"), QString::fromUtf8(kChooseOther)},
                                {QStringLiteral("value"), QStringLiteral("other")}});
    return items;
}

void CallDuckingPage::chooseFromMenu(const QVariant& value, QQuickItem* from) {
    // A plain string converts to an empty map, so "other" fails the first test and reaches the
    // string comparison.
    const QVariantMap app = value.toMap();
    if (app.contains(QStringLiteral("app")))
        addApp(app.value(QStringLiteral("app")).toString());
    else if (value.toString() == QStringLiteral("other"))
        chooseApp(from);
    else
        qWarning("CallDuckingPage: no menu entry \"%s\"", qPrintable(value.toString()));
}

// The callback captures the model and not this, because the page may be gone by the time a choice
// arrives.
void CallDuckingPage::chooseApp(QQuickItem* from) {
    // The model outlives the settings window the chooser sits over, and the completion runs only while that
    // window exists.
    ApplicationChooser::begin(from, ApplicationChooser::kFolder,
                              [&model = model()](std::optional<std::string> path) {
                                  if (!path) return;
                                  // The list stores identifiers, not paths: a path that gives no
                                  // bundle, or a bundle with a missing or empty identifier, adds
                                  // nothing.
                                  const auto bundle = platform::Bundle::at(*path);
                                  const auto id = bundle ? bundle->bundleIdentifier() : std::nullopt;
                                  if (id && !id->empty())
                                      model.setCallDucking(CallDuckingChange::addCallApp(*id));
                              });
}

} // namespace ui
