/*
 * Turns the update driver's published state into the texts, flags and numbers that QML binds to.
 * The getters compute from the driver on each read and cache nothing, so the single changed()
 * signal is enough to refresh every property. A driver change travels through the observer set in
 * attach(), a queued call and applyNow() to that signal, while the invokables go straight to the
 * driver. Getters and invokables need a living driver.
 */
#include "ui/updates/update_screen_state.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// NaN is replaced first because it would slip through the clamp, and converting it to int is
// undefined. Truncating reserves "100%" for completion: 0.999 shows "99%", while 1.7 is clamped
// and shows "100%".
QString updatePercentText(double progress) {
    const double clamped = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    return QString::number(static_cast<int>(std::trunc(clamped * 100.0))) + QStringLiteral("%");
}

UpdateScreenState::UpdateScreenState(QObject* parent) : UpdateScreenState(AppUpdater::shared(), parent) {}

UpdateScreenState::UpdateScreenState(AppUpdater& updater, QObject* parent)
    : QObject(parent), updater_(&updater) {
    attach();
}

UpdateScreenState::~UpdateScreenState() {
    // The observer captures this object, so it must be removed, but updater_ dangles once the
    // lifetime token has expired.
    if (!updaterLife_.expired()) updater_->removeObserver(observer_);
}

void UpdateScreenState::attach() {
    updaterLife_ = updater_->lifetime();
    observer_ = updater_->addObserver([this] {
        // Coalesces a burst: three driver changes before the queued call runs give one changed().
        // With this object as context, Qt drops the queued call if the object is destroyed first.
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            this, [this] { applyNow(); }, Qt::QueuedConnection);
    });
}

void UpdateScreenState::applyNow() {
    // Cleared before the signal, so a driver change made by a slot during the emission can queue
    // another round.
    scheduled_ = false;
    if (updaterLife_.expired()) return;
    emit changed();
}

// The result points into the driver's own list: use it at once, before the actions can change.
const UpdateAction* UpdateScreenState::action(int id) const {
    for (const auto& entry : updater_->actions())
        if (entry.id == id) return &entry;
    return nullptr;
}

QString UpdateScreenState::title() const {
    return q(updater_->title());
}

QString UpdateScreenState::titleSymbol() const {
    return updateTitleSymbol(updater_->title());
}

QString updateTitleSymbol(const std::string& text) {
    if (text.find("未完成") != std::string::npos) return QStringLiteral("exclamationmark.circle");
    if (text.find("已下载") != std::string::npos) return QStringLiteral("checkmark.circle");
    return QStringLiteral("arrow.down.circle");
}

QString UpdateScreenState::message() const {
    return q(updater_->message());
}

QString UpdateScreenState::versionCapsule() const {
    const auto& available = updater_->availableUpdateVersion();
    return available ? q(updater_->installedVersion() + " → " + *available) : QString();
}

bool UpdateScreenState::showsProgress() const {
    return updater_->showsProgress();
}

// progress() returns 0 both for no progress and for a real 0; this flag tells the two apart.
bool UpdateScreenState::determinate() const {
    return updater_->progress().has_value();
}

double UpdateScreenState::progress() const {
    return std::clamp(updater_->progress().value_or(0.0), 0.0, 1.0);
}

QString UpdateScreenState::percentText() const {
    return updatePercentText(progress());
}

QString UpdateScreenState::progressDetail() const {
    return q(updater_->downloadDetail());
}

QString UpdateScreenState::spinnerText() const {
    return updater_->downloadDetail().empty() ? QStringLiteral("请稍候…") : q(updater_->downloadDetail());
}

// Ids 0 and 1 are the default and cancel buttons, so the first id from 2 up is the link: ids 0, 1,
// 2 give 2.
int UpdateScreenState::linkAction() const {
    for (const auto& entry : updater_->actions())
        if (entry.id >= 2) return entry.id;
    return -1;
}

QString UpdateScreenState::linkTitle() const {
    const UpdateAction* link = action(linkAction());
    return link ? q(link->title) : QString();
}

bool UpdateScreenState::hasCancelAction() const {
    return action(1) != nullptr;
}

QString UpdateScreenState::cancelTitle() const {
    const UpdateAction* a = action(1);
    return a ? q(a->title) : QString();
}

bool UpdateScreenState::hasDefaultAction() const {
    return action(0) != nullptr;
}

QString UpdateScreenState::defaultTitle() const {
    const UpdateAction* a = action(0);
    return a ? q(a->title) : QString();
}

// Slot 0 may itself hold a cancelling button; a title containing "取消" is then not emphasised.
bool UpdateScreenState::defaultProminent() const {
    const UpdateAction* a = action(0);
    return a && a->title.find("取消") == std::string::npos;
}

bool UpdateScreenState::automaticChecks() const {
    return updater_->automaticChecks();
}

QString UpdateScreenState::rowStatus() const {
    return updater_->status().empty() ? q("当前版本 " + updater_->installedVersion()) : q(updater_->status());
}

bool UpdateScreenState::badgeVisible() const {
    return updater_->availableUpdateVersion().has_value();
}

QString UpdateScreenState::badgeText() const {
    const auto& v = updater_->availableUpdateVersion();
    return v ? q("新版本 " + *v + " 可用，点击查看") : QString();
}

QString UpdateScreenState::badgeHint() const {
    const auto& v = updater_->availableUpdateVersion();
    return v ? q("打开 Brevaly " + *v + " 的更新窗口") : QString();
}

QString UpdateScreenState::badgeHelp() const {
    const auto& v = updater_->availableUpdateVersion();
    return v ? q("查看 Brevaly " + *v + " 更新") : QString();
}

void UpdateScreenState::perform(int id) {
    updater_->performAction(id);
}

void UpdateScreenState::checkForUpdates() {
    updater_->checkForUpdates();
}

void UpdateScreenState::setAutomaticChecks(bool on) {
    updater_->setAutomaticChecks(on);
}

} // namespace ui
