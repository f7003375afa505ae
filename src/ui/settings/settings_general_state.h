// What the general page shows, read from the model on each of its turns: the program-wide switches and
// whether the login item awaits approval. Main thread.
#pragma once

class AppModel;

namespace ui {

struct GeneralPageState {
    bool processingEnabled = true;
    bool rememberApps = true;
    bool rememberDevices = true;
    bool protectionEnabled = false;
    bool loginEnabled = false;
    // "前往系统设置允许自动启动" shows while the login item awaits approval.
    bool showsLoginApproval = false;
    // The effective interface settings' scroll switch (on without an advanced record).
    bool scrollVolume = true;

    static GeneralPageState of(const AppModel& model);
    bool operator==(const GeneralPageState&) const = default;
};

} // namespace ui
