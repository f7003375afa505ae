// What the call-ducking page shows: the switch, the call applications with their names, the "添加" menu,
// the remaining level and its percent, the warning while processing is off, and the pause button during a
// call. Read from the model on each of its turns. Main thread.
#pragma once

#include "audio/audio_app.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

struct CallAppRow {
    std::string id;
    std::string name;
    bool operator==(const CallAppRow&) const = default;
};

struct CallDuckingPageState {
    bool enabled = false;
    std::vector<CallAppRow> callApps; // in stored order; none: "尚未添加应用"
    std::vector<CallAppRow> addMenu;  // the listed applications that are no system service, in list order
    // The slider's value: the stored level clamped to 0...1, 0.25 when it is not finite.
    float level = 0.25f;
    // "开启“应用音量”后，通话降音才能生效。" while processing is off.
    bool showsProcessingWarning = false;
    bool callActive = false;
    bool callPaused = false;

    // The whole percent shown: the 32-bit product level × 100 cut towards zero (0.35 gives 35); 25 for a
    // stored level that is not finite.
    int percent() const;
    // "降低到原音量的" … P + "%".
    std::string percentText() const { return std::to_string(percent()) + "%"; }
    // The pause button shows during a call, titled by whether ducking is paused.
    bool showsPauseButton() const { return callActive; }
    std::string_view pauseTitle() const { return callPaused ? "恢复通话降音" : "暂停本次通话降音"; }

    static CallDuckingPageState of(const AppModel& model);
    bool operator==(const CallDuckingPageState&) const = default;
};

// The slider's level for a stored remaining volume.
float callDuckingLevel(float stored);

// The name of a call application: the listed application's, else the file name of the bundle the workspace
// knows under that identifier (without ".app"), else the identifier itself.
std::string callAppName(const std::string& id, const std::vector<AudioApp>& apps,
                        const std::function<std::optional<std::string>(std::string_view)>& bundlePath);

} // namespace ui
