#include "ui/panel/notice_bridge.h"

#include <string_view>

namespace ui {

std::string noticeRetryTitle(const DeviceConnectionNotice& notice) {
    return notice.kind == DeviceConnectionNotice::Kind::selectionFailed ? "重试切换" : "重试连接";
}

std::optional<std::string> noticeDetail(const DeviceConnectionNotice& notice) {
    if (!notice.detail) return std::nullopt;
    constexpr std::string_view blank = " \t\n\r\f\v";
    const std::string& detail = *notice.detail;
    const std::size_t first = detail.find_first_not_of(blank);
    if (first == std::string::npos) return std::nullopt;
    return detail.substr(first, detail.find_last_not_of(blank) - first + 1);
}

DeviceConnectionNoticeBridge::DeviceConnectionNoticeBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(model, {ModelField::deviceConnectionNotice}, parent),
      notice_(model.deviceConnectionNotice.get()) {}

void DeviceConnectionNoticeBridge::update() {
    std::optional<DeviceConnectionNotice> next = model().deviceConnectionNotice.get();
    if (next != notice_) change([&] { notice_ = std::move(next); });
}

QString DeviceConnectionNoticeBridge::title() const {
    return notice_ ? QString::fromStdString(notice_->title()) : QString();
}

QString DeviceConnectionNoticeBridge::message() const {
    return notice_ ? QString::fromStdString(notice_->message()) : QString();
}

QString DeviceConnectionNoticeBridge::retryTitle() const {
    return notice_ ? QString::fromStdString(noticeRetryTitle(*notice_)) : QString();
}

QString DeviceConnectionNoticeBridge::detail() const {
    const std::optional<std::string> shownDetail = notice_ ? noticeDetail(*notice_) : std::nullopt;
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
