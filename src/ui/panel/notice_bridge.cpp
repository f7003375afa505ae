/*
 * Keeps a copy of the model's connection notice for the text getters, while the actions go
 * straight to the model. No action touches the copy; it changes when update() next runs.
 */
#include "ui/panel/notice_bridge.h"

namespace ui {

DeviceConnectionNoticeBridge::DeviceConnectionNoticeBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(model, {ModelField::deviceConnectionNotice}, parent),
      notice_(model.deviceConnectionNotice.get()) {}

void DeviceConnectionNoticeBridge::update() {
    std::optional<DeviceConnectionNotice> next = model().deviceConnectionNotice.get();
    // The assignment sits inside the callback so that change() can compare the properties around
    // it; done earlier, it would hide the difference and no signal would go out.
    if (next != notice_) change([&] { notice_ = std::move(next); });
}

QString DeviceConnectionNoticeBridge::title() const {
    return notice_ ? QString::fromStdString(notice_->title()) : QString();
}

QString DeviceConnectionNoticeBridge::message() const {
    return notice_ ? QString::fromStdString(notice_->message()) : QString();
}

QString DeviceConnectionNoticeBridge::retryTitle() const {
    return notice_ ? QString::fromStdString(notice_->retryTitle()) : QString();
}

QString DeviceConnectionNoticeBridge::detail() const {
    // Empty in two cases: no notice, or a notice without a detail to show.
    const std::optional<std::string> shownDetail = notice_ ? notice_->shownDetail() : std::nullopt;
    return shownDetail ? QString::fromStdString(*shownDetail) : QString();
}

void DeviceConnectionNoticeBridge::retry() {
    model().retryDeviceConnectionNotice();
}

void DeviceConnectionNoticeBridge::openBluetoothSettings() {
    model().openBluetoothSettings();
}

void DeviceConnectionNoticeBridge::dismiss() {
    model().deviceConnectionNotice = std::nullopt;
}

} // namespace ui
