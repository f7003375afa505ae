// The shared controls' fixture: the look's model-backed test with the kit's modules, and an application's
// level as QML sees it (AppLevelProbe): its volume and mute read from the model on the next Qt turn after
// each model turn, like the bridge, and setVolume calling AppModel::setAppVolume, counted. Main thread.
#pragma once

#include "look_fixture.h"
#include "ui/kit/kit_modules.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>

namespace kittest {

class AppLevelProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)

  public:
    AppLevelProbe(AppModel& model, std::string appID);
    ~AppLevelProbe() override;

    double volume() const { return shown_ ? *shown_ : volume_; }
    bool muted() const { return muted_; }
    // The model operation behind the fader.
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    int calls() const { return calls_; }
    // Shows a value the model would never hold (scene levels are not clamped) until the next model turn.
    void show(double value);

  signals:
    void changed();

  private:
    void apply();
    AppModel& model_;
    std::string appID_;
    std::uint64_t observer_ = 0;
    double volume_ = 1;
    bool muted_ = false;
    std::optional<double> shown_;
    bool pending_ = false;
    int calls_ = 0;
};

class KitTest : public looktest::LookTest {
  protected:
    static constexpr const char* kApp = "com.example.music";
    // The model, its bridge and the probe of kApp.
    void startModel() {
        start();
        probe = std::make_unique<AppLevelProbe>(*model, kApp);
    }
    double modelVolume() const { return model->level(kApp).volume; }
    std::unique_ptr<AppLevelProbe> probe;
};

} // namespace kittest
