/*
 * Gathers writes to published fields and reports them in batches. A touched field is queued, and
 * the first touch schedules a flush on the main queue. The flush asks each queued field to settle,
 * collects those that report a change and passes the sorted list to the observers.
 */
#include "model/published.h"

#include "platform/dispatch.h"

#include <algorithm>
#include <exception>

std::string_view name(ModelField field) {
    switch (field) {
    case ModelField::transientNotice:
        return "transientNotice";
    case ModelField::callState:
        return "callState";
    case ModelField::devices:
        return "devices";
    case ModelField::apps:
        return "apps";
    case ModelField::outputID:
        return "outputID";
    case ModelField::inputID:
        return "inputID";
    case ModelField::systemVolume:
        return "systemVolume";
    case ModelField::volumeSupported:
        return "volumeSupported";
    case ModelField::systemMuted:
        return "systemMuted";
    case ModelField::muteSupported:
        return "muteSupported";
    case ModelField::preferences:
        return "preferences";
    case ModelField::statuses:
        return "statuses";
    case ModelField::errorMessage:
        return "errorMessage";
    case ModelField::deviceConnectionNotice:
        return "deviceConnectionNotice";
    case ModelField::connectedBluetoothAddresses:
        return "connectedBluetoothAddresses";
    case ModelField::shortcutErrors:
        return "shortcutErrors";
    case ModelField::loginEnabled:
        return "loginEnabled";
    case ModelField::loginNeedsApproval:
        return "loginNeedsApproval";
    case ModelField::inputVolume:
        return "inputVolume";
    case ModelField::inputMuted:
        return "inputMuted";
    case ModelField::inputMuteSupported:
        return "inputMuteSupported";
    case ModelField::connectionLabels:
        return "connectionLabels";
    case ModelField::scanningBluetooth:
        return "scanningBluetooth";
    case ModelField::soloAppID:
        return "soloAppID";
    case ModelField::applyingSceneID:
        return "applyingSceneID";
    case ModelField::activeSceneID:
        return "activeSceneID";
    case ModelField::activeSceneReference:
        return "activeSceneReference";
    }
    // Reached only by a value without a case above. With no default label, compilers can warn
    // about an enumerator left out.
    return "";
}

void PublishedBase::touched() {
    changes_.touched(*this);
}

ModelChanges::ModelChanges() : alive_(std::make_shared<ModelChanges*>(this)) {}

ModelChanges::~ModelChanges() = default;

std::uint64_t ModelChanges::addObserver(Observer observer) {
    std::uint64_t id = nextObserver_++;
    observers_[id] = std::move(observer);
    return id;
}

void ModelChanges::removeObserver(std::uint64_t id) {
    observers_.erase(id);
}

void ModelChanges::touched(PublishedBase& field) {
    // The queue holds plain pointers, so a field must stay alive until the flush has run.
    touched_.push_back(&field);
    // Three touches before the task runs queue three entries but only one task.
    if (scheduled_) return;
    scheduled_ = true;
    // The task holds only a weak reference to the token. Once this object is destroyed the lock
    // fails, and the task does nothing instead of using a dangling pointer.
    std::weak_ptr<ModelChanges*> weak = alive_;
    platform::dispatcher().main().async([weak] {
        if (auto alive = weak.lock()) (*alive)->flush();
    });
}

std::vector<ModelField> ModelChanges::flush() {
    // Cleared before any field settles or observer runs, so a touch made by them schedules another
    // flush; cleared at the end, it would leave that touch waiting without a task.
    scheduled_ = false;
    std::vector<ModelField> changed;
    // Taking the list out first lets new touches go into an empty one without disturbing this
    // loop.
    for (PublishedBase* field : std::exchange(touched_, {}))
        if (field->settle()) changed.push_back(field->field());
    if (changed.empty()) return changed;
    // Sorting makes the order independent of the order of writes.
    std::sort(changed.begin(), changed.end());
    ++notifications_;
    // Observers may call model operations, which start a new turn of their own.
    auto observers = observers_;
    for (auto& [id, observer] : observers)
        if (observer) try {
                observer(changed);
            } catch (const std::exception&) {
                // A failing view must not end the main queue's task (that ends the process); the model's
                // state is already consistent.
            }
    return changed;
}
