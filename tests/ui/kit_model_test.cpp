// The fixture's level probe follows the model: a model turn reaches QML on the next Qt turn, once.
#include "kit_model_test.h"

#include <QMetaObject>
#include <algorithm>

namespace kittest {

AppLevelProbe::AppLevelProbe(AppModel& model, std::string appID) : model_(model), appID_(std::move(appID)) {
    volume_ = model_.level(appID_).volume;
    muted_ = model_.level(appID_).muted;
    // Notifications that arrive before the queued apply() runs share that one call, because
    // pending_ stays set until then. Passing this as the context object makes Qt drop the queued
    // call if the probe is destroyed first.
    observer_ = model_.addObserver([this](const std::vector<ModelField>& fields) {
        if (std::find(fields.begin(), fields.end(), ModelField::preferences) == fields.end() || pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { apply(); }, Qt::QueuedConnection);
    });
}

AppLevelProbe::~AppLevelProbe() {
    // The observer's lambda captures this, so it has to be removed before the probe goes, and the
    // model must still be alive here.
    model_.removeObserver(observer_);
}

void AppLevelProbe::apply() {
    pending_ = false;
    const AppLevel level = model_.level(appID_);
    // A value put up by show() counts as a difference, so QML rereads volume when that value is
    // dropped, even if the model's own level never moved.
    const bool differs = level.volume != volume_ || level.muted != muted_ || shown_;
    volume_ = level.volume;
    muted_ = level.muted;
    shown_.reset();
    if (differs) emit changed();
}

void AppLevelProbe::setVolume(double volume) {
    ++calls_;
    model_.setAppVolume(appID_, static_cast<float>(volume));
}

void AppLevelProbe::toggleMute() {
    model_.toggleAppMute(appID_);
}

void AppLevelProbe::show(double value) {
    shown_ = value;
    emit changed();
}

namespace {

using KitProbeTest = KitTest;

TEST_F(KitProbeTest, FollowsTheModelOnTheNextQtTurn) {
    startModel();
    int notified = 0;
    QObject::connect(probe.get(), &AppLevelProbe::changed, [&notified] { ++notified; });
    probe->setVolume(0.25);
    EXPECT_FLOAT_EQ(static_cast<float>(modelVolume()), 0.25f);
    settle();
    EXPECT_FLOAT_EQ(static_cast<float>(probe->volume()), 0.25f);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(probe->calls(), 1);
}

} // namespace
} // namespace kittest
