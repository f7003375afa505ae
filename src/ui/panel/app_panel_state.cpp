/*
 * Turns one application's levels, route, presentation and solo state into the plain value its row
 * and route menu are drawn from. The row state comes first, because the status symbol, the pill
 * and the offline caption are taken from it. The pill's ear then decides which ear choice is
 * checked. The helpers keep no state, so equal model contents give equal text.
 */
#include "ui/panel/app_panel_state.h"

#include "audio/application_identity.h"
#include "audio/bluetooth_audio.h"

namespace ui {

const char* earTitle(PlaybackChannel channel) {
    switch (channel) {
    case PlaybackChannel::left:
        return "仅左耳";
    case PlaybackChannel::right:
        return "仅右耳";
    case PlaybackChannel::stereo:
        break;
    }
    return "双耳";
}

namespace {

// The application's own icon, else its bundle's, else the generic window symbol.
platform::Image iconOf(const AudioApp* app) {
    // The application's own icon wins, and a bundle lookup is tried only when there is a path. An
    // application that is not running has neither and gets the symbol.
    if (app && app->icon) return *app->icon;
    if (app && app->path)
        if (auto icon = ApplicationIdentity::icon(*app->path)) return *icon;
    return platform::Image{"", "macwindow"};
}

RoutePillState pillOf(const AppLevel& level, const std::string& routeText, bool multiOutput,
                      const std::string& name) {
    RoutePillState pill;
    // No stored ear means both ears, so an unset value and an explicit stereo give the same pill.
    pill.ear = level.singleEar.value_or(PlaybackChannel::stereo);
    pill.earText = earTitle(pill.ear);
    pill.oneEar = pill.ear != PlaybackChannel::stereo;
    pill.routeText = routeText;
    // Any departure from plain system output highlights the pill: an own output, one ear, or
    // multi-output, which is a global setting and so highlights the pill of each application.
    pill.highlighted = level.outputDeviceID || pill.oneEar || multiOutput;
    switch (pill.ear) {
    case PlaybackChannel::left:
        pill.compactText = "左";
        break;
    case PlaybackChannel::right:
        pill.compactText = "右";
        break;
    case PlaybackChannel::stereo:
        pill.compactSymbol = "arrow.triangle.branch";
        break;
    }
    // With the route text "跟随系统" and the left ear this reads "跟随系统 · 仅左耳"; the tooltip appends its
    // hint to the same text.
    pill.accessibleValue = routeText + " · " + pill.earText;
    pill.help = pill.accessibleValue + " · 选择声道或输出设备";
    pill.accessibleName = name + " 声道与输出";
    return pill;
}

} // namespace

AppPanelState AppPanelState::make(const AppModel& model, const std::string& appID, const AudioApp* app) {
    const AppLevel level = model.effectiveLevel(appID);
    const AppAudioPresentation presentation = model.appPresentation(appID);
    const std::optional<std::string>& soloID = model.soloAppID.get();
    AppPanelState s;
    s.appID = appID;
    s.running = app != nullptr;
    s.saved = model.preferences->apps.count(appID) > 0;
    s.presentation = presentation;
    s.row = MixerRowState(level, model.appRoutePresentation(appID), presentation, soloID, appID);
    // Without a listed application the id stands in for the name, and so also appears in the
    // labels built from s.name below.
    s.name = app ? app->name : appID;
    s.icon = iconOf(app);
    s.identityHelp = s.name + " · 应用设置";
    s.identityAccessibleName = "打开 " + s.name + " 的应用设置";
    s.statusSymbol = s.row.failed ? "exclamationmark.circle.fill" : "info.circle";

    s.volume = level.volume;
    s.volumeLabel = s.name + " 音量";

    // Mute is read from level(), not from the effectiveLevel() result that feeds the fader and the
    // pill. Keep the two reads apart when changing either.
    const bool muted = model.level(appID).muted;
    s.mute.active = muted;
    s.mute.symbol = muted ? "speaker.slash.fill" : "speaker.wave.2";
    s.mute.help = muted ? "取消静音" : "静音";
    s.mute.accessibleName = s.name + " " + s.mute.help;
    s.mute.accessibleValue = muted ? "已静音" : "未静音";

    // An empty optional equals no id, so without a solo this is false for every application.
    const bool soloed = soloID == appID;
    s.solo.active = soloed;
    s.solo.symbol = "headphones";
    s.solo.help = soloed ? "结束独听" : "独听此应用，暂时静音其他应用";
    s.solo.accessibleName = s.name + " 独听";
    s.solo.accessibleValue = soloed ? "已开启" : "已关闭";

    const bool multiOutput = model.effectiveAdvanced().multiOutput.enabled;
    s.pill = pillOf(level, s.row.route.label, multiOutput, s.name);

    const PlaybackChannel channels[] = {PlaybackChannel::stereo, PlaybackChannel::left,
                                        PlaybackChannel::right};
    // The loop is bounded by s.ears alone, so channels needs an entry for each of its three
    // elements. Their order here is the order of the choices.
    for (std::size_t i = 0; i < s.ears.size(); ++i)
        s.ears[i] = {channels[i], earTitle(channels[i]), channels[i] == s.pill.ear};
    s.followTitle = multiOutput ? "多输出组合" : "跟随系统";
    s.followChecked = !level.outputDeviceID;
    for (const DeviceBookmark& bookmark : model.routeChoices(appID)) {
        OutputChoice choice;
        choice.device = bookmark;
        choice.name = bookmark.displayName();
        // Resolved against the model's current devices at each evaluation, so a choice's offline
        // mark follows devices as they come and go.
        choice.offline = !BluetoothAudio::resolve(bookmark, false, model.devices);
        choice.checked = level.outputDeviceID == bookmark.id;
        choice.menuTitle = choice.offline ? choice.name + "（离线）" : choice.name;
        s.outputs.push_back(std::move(choice));
    }

    // An unset fallback counts as mute, so the caption names following the system only when that
    // was stored as on.
    if (s.row.route.offlineNotice)
        s.offlineCaption = level.followSystemWhenOffline.value_or(false) ? "指定输出离线 · 已设跟随系统"
                                                                         : "指定输出离线 · 已设静音";
    return s;
}

} // namespace ui
