#include "ui/devices/call_ducking_page.h"

#include "ui/bridge/qml_text.h"

#include <QVariant>
#include <utility>

namespace ui {

namespace {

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

} // namespace ui
