/*
 * Turns the multi-output snapshot into what QML binds to. The constructor reads the model once and
 * fills two keyed lists from the result; reload reads it again and refills them. The calls that
 * come from QML go straight to the model and leave state_ alone, so the page shows a new value
 * only after a reload has read it back.
 */
#include "ui/devices/multi_output_page.h"

#include "ui/bridge/qml_text.h"
#include "ui/kit/device_artwork_view.h"

#include <QVariant>
#include <cmath>
#include <utility>

namespace ui {

MultiOutputPage::MultiOutputPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences, ModelField::devices}, parent),
      state_(MultiOutputPageState::of(model)) {
    using Card = MultiOutputCardState;
    cards_ = std::make_unique<KeyedListModel<Card>>(
        [](const Card& c) { return qmlText(c.bookmark.id); },
        std::vector<KeyedListModel<Card>::Role>{
            {"deviceID", [](const Card& c) { return qmlValue(c.bookmark.id); }},
            {"bookmark", [](const Card& c) { return QVariant::fromValue(BookmarkValue(c.bookmark)); }},
            {"name", [](const Card& c) { return qmlValue(c.name); }},
            {"picked", [](const Card& c) { return QVariant(c.picked); }},
            {"offline", [](const Card& c) { return QVariant(c.offline); }},
            {"level", [](const Card& c) { return QVariant(double(c.level)); }},
            {"faderAccessibleName", [](const Card& c) { return qmlValue(c.faderAccessibleName()); }},
        },
        this);
    orphans_ = std::make_unique<KeyedListModel<std::string>>(
        [](const std::string& id) { return qmlText(id); },
        std::vector<KeyedListModel<std::string>::Role>{
            {"deviceID", [](const std::string& id) { return qmlValue(id); }}},
        this);
    showRows(*cards_, state_.cards);
    showRows(*orphans_, state_.orphans);
}

// Each list is held by a unique_ptr and also has the page as parent. The members die before the
// QObject base does, and a dying child leaves its parent's list, so neither is deleted twice.
MultiOutputPage::~MultiOutputPage() = default;

KeyedListModelBase* MultiOutputPage::cards() const {
    return cards_.get();
}

KeyedListModelBase* MultiOutputPage::orphans() const {
    return orphans_.get();
}

bool MultiOutputPage::reload() {
    // When replace returns false both lists stay untouched; otherwise state_ is already the new
    // snapshot that the rows are taken from.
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
    // NaN and the infinities stop here, so the stored level stays as it is.
    if (!std::isfinite(level)) return;
    model().setMultiVolume(deviceID.toStdString(), static_cast<float>(level));
}

// The same model call as setPicked with false, because an orphan has no card to untick.
void MultiOutputPage::remove(const QString& deviceID) {
    model().setMultiDevice(deviceID.toStdString(), false);
}

} // namespace ui
