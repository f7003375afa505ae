#include "ui/panel/mixer_bridge.h"

namespace ui {

// The page reads the interface settings and processing switch (preferences), the listed applications
// (applications, their statuses and stored levels) and the solo.
MixerBridge::MixerBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(
          model, {ModelField::apps, ModelField::preferences, ModelField::statuses, ModelField::soloAppID},
          parent),
      output_(new DeviceSectionBridge(model, false, this)),
      input_(new DeviceSectionBridge(model, true, this)), state_(MixerPageState::make(model)) {}

void MixerBridge::update() {
    MixerPageState next = MixerPageState::make(model());
    if (next != state_) change([&] { state_ = std::move(next); });
}

void MixerBridge::endSolo() {
    if (const std::optional<std::string> solo = model().soloAppID.get()) model().toggleSolo(*solo);
}

void MixerBridge::enableProcessing() {
    model().setProcessing(true);
}

} // namespace ui
