/*
 * Builds the detail page's value in one pass from the row's finished AppPanelState and a few
 * direct model reads. Nothing is kept between calls, so two results can be compared to see whether
 * the page changed.
 */
#include "ui/panel/app_detail_state.h"

#include <utility>

namespace ui {

AppDetailState AppDetailState::make(const AppModel& model, AppPanelState panel) {
    using Phase = AppAudioPresentation::Phase;
    AppDetailState s;
    // The parameter is moved from here, so everything below reads the stored copy through p.
    s.panel = std::move(panel);
    const AppPanelState& p = s.panel;
    const AppLevel& level = p.row.level;
    if (!p.running) s.unavailableNote = "应用当前不可用 · 下次出现时可使用已保存的配置。";
    s.showsError = p.running && p.presentation.error;
    const Phase phase = p.presentation.phase;
    // The error view takes precedence. A running application in the error phase without an error
    // text still gets its sentence here.
    if (p.running && !s.showsError &&
        (phase == Phase::paused || phase == Phase::pending || phase == Phase::error))
        s.statusWarning = p.presentation.message;
    s.showsControls = p.running || p.saved;
    if (p.pill.oneEar) s.earHint = "左右声道将合并到所选耳，单声道设备会静音。";

    const bool multiOutput = model.effectiveAdvanced().multiOutput.enabled;
    AppDetailOption follow;
    follow.title = multiOutput ? "多输出组合（默认）" : "跟随系统输出";
    // Tests the same field as OutputChoice::checked, so the follow option and a device are not
    // selected together.
    follow.selected = !level.outputDeviceID;
    follow.accessibleName = follow.title;
    s.options.push_back(std::move(follow));
    for (const OutputChoice& choice : p.outputs) {
        AppDetailOption option;
        option.device = choice.device;
        option.title = choice.name;
        option.offline = choice.offline;
        option.selected = choice.checked;
        option.accessibleName = choice.offline ? choice.name + "，离线" : choice.name;
        s.options.push_back(std::move(option));
    }

    s.showsManageMulti = !level.outputDeviceID && multiOutput;
    if (level.outputDeviceID) {
        s.showsFallback = true;
        // A choice that was never stored counts as off.
        s.fallbackOn = model.level(p.appID).followSystemWhenOffline.value_or(false);
        s.offline = p.offlineCaption.has_value();
        if (s.offline)
            for (const DeviceBookmark& bookmark : model.outputBookmarks())
                if (bookmark.id == *level.outputDeviceID) {
                    // Stays false when no bookmark has the own output's id.
                    s.showsBluetoothSettings = bookmark.bluetoothAddress.has_value();
                    break;
                }
    }
    return s;
}

} // namespace ui
