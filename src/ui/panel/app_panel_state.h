// Everything one application's row, its controls and its route menu show, from one evaluation of the
// model: the identity, the fader, the mute and solo buttons, the route pill, the menu's choices, the
// offline caption and the processing-error view. A plain value; the views lay it out and compute none of it.
// Main thread (it reads the model).
#pragma once

#include "audio/audio_app.h"
#include "model/app_model.h"
#include "platform/image.h"
#include "settings/device_bookmark.h"
#include "settings/device_kinds.h"
#include "ui/panel/mixer_row_state.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A toggle drawn as an icon button: its look, tooltip and what assistive technology reads.
struct IconToggleState {
    bool active = false;
    std::string symbol;
    std::string help;
    std::string accessibleName;
    std::string accessibleValue;
    bool operator==(const IconToggleState&) const = default;
};

// The route pill on the row.
struct RoutePillState {
    PlaybackChannel ear = PlaybackChannel::stereo;
    std::string earText;   // "双耳", "仅左耳", "仅右耳"
    bool oneEar = false;   // the ear text and its "·" precede the route text
    std::string routeText; // where the application plays
    bool highlighted = false;
    std::string compactText;   // "左" or "右"; empty with both ears
    std::string compactSymbol; // "arrow.triangle.branch" with both ears; empty otherwise
    std::string help;
    std::string accessibleName;
    std::string accessibleValue;
    bool operator==(const RoutePillState&) const = default;
};

struct EarChoice {
    PlaybackChannel channel = PlaybackChannel::stereo;
    std::string title;
    bool checked = false;
    bool operator==(const EarChoice&) const = default;
};

// One remembered output the application can be sent to.
struct OutputChoice {
    DeviceBookmark device;
    std::string name;      // its display name
    bool offline = false;  // no live output device stands for it
    bool checked = false;  // it is the application's own output
    std::string menuTitle; // the name, with "（离线）" while offline
    bool operator==(const OutputChoice&) const = default;
};

struct AppPanelState {
    static constexpr const char* earSectionTitle = "播放声道";
    static constexpr const char* earNote = "单耳模式下，单声道设备静音";
    static constexpr const char* outputSectionTitle = "输出设备";
    static constexpr const char* settingsTitle = "应用设置…";

    std::string appID;
    bool running = false; // the application is among the model's applications
    bool saved = false;   // the settings hold a level for it
    AppAudioPresentation presentation;
    MixerRowState row;

    // Identity.
    std::string name; // the application's name, else its id
    platform::Image icon;
    std::string identityHelp;
    std::string identityAccessibleName;
    std::string statusSymbol;

    // Fader.
    float volume = 1;
    std::string volumeLabel;

    IconToggleState mute;
    IconToggleState solo;
    RoutePillState pill;

    // Route menu.
    std::array<EarChoice, 3> ears;
    std::string followTitle;
    bool followChecked = false;
    std::vector<OutputChoice> outputs;

    // The caption while the own output is offline.
    std::optional<std::string> offlineCaption;

    // The processing-error view: its sentence, and the engine's text when it failed.
    const std::string& errorMessage() const { return presentation.message; }
    const std::optional<std::string>& errorText() const { return presentation.error; }

    // `app` is the application as listed (none when it is not running).
    static AppPanelState make(const AppModel& model, const std::string& appID, const AudioApp* app);

    bool operator==(const AppPanelState&) const = default;
};

// "双耳", "仅左耳" or "仅右耳".
const char* earTitle(PlaybackChannel channel);

} // namespace ui
