/*
 * Turns stored scenes into value snapshots. The list and the detail builder share the same summary
 * and apply builders, so a scene reads alike on its card and on its page. The builders carry no
 * state between calls, and their results own their strings or view literals, so a later change to
 * the model shows only after building again. SceneDetailFields is the stateful part: it remembers
 * the scene, its stored name and the typed text, and notices changes only when follow() is called.
 */
#include "ui/settings/settings_scene_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"
#include "settings/text_limits.h"
#include "ui/kit/kit_text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ui {

namespace {

std::string_view onOff(bool on) {
    return on ? "开启" : "关闭";
}

// The cases narrow in order: no id means the system default, an id missing from the catalog has no
// name to show and counts as offline, and a known bookmark keeps its name, with an offline suffix
// when it resolves to none of `devices`. `input` picks both the default's text and the direction
// to resolve.
std::string deviceName(const std::optional<std::string>& id, bool input,
                       const std::vector<DeviceBookmark>& catalog, const std::vector<AudioDevice>& devices) {
    if (!id) return input ? "系统输入" : "系统输出";
    const auto bookmark =
        std::find_if(catalog.begin(), catalog.end(), [&](const DeviceBookmark& b) { return b.id == *id; });
    if (bookmark == catalog.end()) return "已保存设备 · 离线";
    std::string name = bookmark->displayName();
    if (!BluetoothAudio::resolve(*bookmark, input, devices)) name += "（离线）";
    return name;
}

std::string withMute(std::string value, bool muted) {
    return muted ? value + " · 静音" : value;
}

// Counts the way the detail page lists its lines, where repeats are dropped: {"a", "b", "a"} gives
// 2.
std::size_t distinctCount(const std::vector<std::string>& ids) {
    return std::set<std::string>(ids.begin(), ids.end()).size();
}

} // namespace

std::string scenePercentText(float level) {
    // Converting a NaN or an infinity to an integer is undefined; such a stored level shows as unknown.
    if (!std::isfinite(level)) return "—";
    return percentText(level);
}

SceneSummaryText SceneSummaryText::of(const AudioScene& scene, const std::vector<DeviceBookmark>& catalog,
                                      const std::vector<AudioDevice>& devices) {
    SceneSummaryText text;
    text.output = {"输出", deviceName(scene.outputDeviceID, false, catalog, devices),
                   withMute(scenePercentText(scene.systemVolume), scene.systemMuted)};
    // A scene without an input volume shows "设备控制" in place of a percent; the mute suffix is
    // independent of that, so "设备控制 · 静音" is possible.
    text.input = {
        "输入", deviceName(scene.inputDeviceID, true, catalog, devices),
        withMute(scene.inputVolume ? scenePercentText(*scene.inputVolume) : "设备控制", scene.inputMuted)};
    // Entries that are stored but switched off are not counted.
    const auto equalizers = std::count_if(scene.equalizers.begin(), scene.equalizers.end(),
                                          [](const auto& entry) { return entry.second.enabled; });
    // Stays 0 when the scene holds no boost table at all; otherwise only entries set to true
    // count.
    long long boosted = 0;
    if (scene.boostedOutputs)
        boosted = std::count_if(scene.boostedOutputs->begin(), scene.boostedOutputs->end(),
                                [](const auto& entry) { return entry.second; });
    text.settings = std::to_string(scene.apps.size()) + " 个应用设置 · 均衡器 " + std::to_string(equalizers) +
                    " · 增强 " + std::to_string(boosted);
    text.multiOutput = "多输出" + std::string(onOff(scene.multiOutput.enabled)) + " · " +
                       std::to_string(distinctCount(scene.multiOutput.devices)) + " 个设备 · 应用音量" +
                       std::string(onOff(scene.processingEnabled));
    return text;
}

SceneApplyState SceneApplyState::of(const AudioScene& scene, bool processingEnabled,
                                    const std::optional<std::string>& applyingSceneID) {
    SceneApplyState state;
    // An empty optional never equals a string, so this is false while nothing is being applied.
    state.applying = applyingSceneID == scene.id;
    state.enabled = !applyingSceneID.has_value();
    // The longer titles warn that applying also flips the app volume switch. With the switch off
    // now and on in the scene, the title is "应用并开启应用音量"; when both agree it is plain "应用".
    if (scene.processingEnabled == processingEnabled)
        state.title = "应用";
    else
        state.title = scene.processingEnabled ? "应用并开启应用音量" : "应用并关闭应用音量";
    return state;
}

bool SceneListState::saveEnabled(std::string_view text) {
    return !TextLimits::trimmed(text).empty();
}

SceneListState SceneListState::of(const AppModel& model) {
    // A static empty list lets the reference below bind to a real object in both cases, without
    // copying the scenes or leaving it dangling.
    static const std::vector<AudioScene> kNoScenes;
    const std::vector<AudioScene>& scenes =
        model.preferences->advanced ? model.preferences->advanced->scenes : kNoScenes;
    const std::optional<std::string>& applying = model.applyingSceneID.get();
    SceneListState state;
    state.showsStopNote = applying.has_value();
    for (const AudioScene& scene : scenes) {
        SceneCardState card;
        card.id = scene.id;
        card.name = scene.name;
        card.stateLine = model.sceneState(scene);
        card.summary = SceneSummaryText::of(scene, model.catalogEntries(), model.devices.get());
        card.apply = SceneApplyState::of(scene, model.preferences->processingEnabled, applying);
        // By id against the ends of the list as published.
        card.canMoveUp = scene.id != scenes.front().id;
        card.canMoveDown = scene.id != scenes.back().id;
        state.cards.push_back(std::move(card));
    }
    return state;
}

bool SceneDetailState::renameEnabled(std::string_view text) const {
    // Trimming comes first so that leading blanks do not use up the length limit. The comparison
    // then uses the shortened text: with "Home" stored, typing " Home " leaves the rename off.
    const std::string name = TextLimits::truncateGraphemes(TextLimits::trimmed(text), TextLimits::sceneName);
    return !name.empty() && name != scene.name;
}

std::string SceneDetailState::updateAlertMessage() const {
    return "将 " + scene.name + " 中的设备、音量与静音、应用设置、音效、多输出和应用音量开关替换为当前配置。";
}

std::string SceneDetailState::deleteAlertMessage() const {
    if (applyingThis()) return "删除 " + scene.name + " 并停止后续切换，已完成的设备切换会保留。";
    return "删除 " + scene.name + " 的已保存配置。";
}

// Returns the default state, with `found` false, when there are no advanced preferences or no
// scene has the id; the other fields mean something only once `found` is true.
SceneDetailState SceneDetailState::of(const AppModel& model, const std::string& sceneID) {
    SceneDetailState state;
    if (!model.preferences->advanced) return state;
    const std::vector<AudioScene>& scenes = model.preferences->advanced->scenes;
    const auto scene =
        std::find_if(scenes.begin(), scenes.end(), [&](const AudioScene& s) { return s.id == sceneID; });
    if (scene == scenes.end()) return state;
    state.found = true;
    state.scene = *scene;
    state.stateLine = model.sceneState(*scene);
    const std::vector<AudioDevice>& devices = model.devices.get();
    state.summary = SceneSummaryText::of(*scene, model.catalogEntries(), devices);
    const std::optional<std::string>& applying = model.applyingSceneID.get();
    state.apply = SceneApplyState::of(*scene, model.preferences->processingEnabled, applying);
    state.updateEnabled = !applying.has_value();
    if (const auto& shortcuts = model.preferences->advanced->sceneShortcuts) {
        const auto shortcut = shortcuts->find(sceneID);
        if (shortcut != shortcuts->end()) state.shortcut = shortcut->second;
    }
    // Kept in a local because the iterators found below point into it. Names here come from the
    // output bookmarks, not from the whole catalog used for the summary.
    const std::vector<DeviceBookmark> outputs = model.outputBookmarks();
    std::set<std::string> seen;
    for (const std::string& id : scene->multiOutput.devices) {
        // The lines are keyed by id: a repeated id would be a second line for the same device.
        if (!seen.insert(id).second) continue;
        SceneMultiOutputLine line;
        line.id = id;
        const auto bookmark =
            std::find_if(outputs.begin(), outputs.end(), [&](const DeviceBookmark& b) { return b.id == id; });
        if (bookmark != outputs.end()) {
            line.name = bookmark->displayName();
            line.help = line.name;
            line.offline = !BluetoothAudio::resolve(*bookmark, false, devices).has_value();
        } else {
            // Without a bookmark there is no name to show, so the raw id goes into the help text
            // to tell such lines apart.
            line.name = "已保存设备";
            line.help = id;
            line.offline = true;
        }
        const auto level = scene->multiOutput.levels.find(id);
        line.level = level != scene->multiOutput.levels.end() ? level->second : 1.0f;
        state.multiOutput.push_back(std::move(line));
    }
    return state;
}

std::string sceneCopiedNote(std::string_view copyName) {
    return "已复制为“" + std::string(copyName) + "”，可在场景列表查看。";
}

} // namespace ui

namespace ui {

// Compares with the name seen last time, not with the typed text. With "Home" stored and "Work"
// typed, another call with "Home" returns false and keeps "Work"; once the stored name changes,
// the field takes it over. The first call always counts as another scene, since no id is
// remembered yet.
bool SceneDetailFields::follow(const std::string& sceneID, const std::optional<std::string>& storedName) {
    const bool otherScene = sceneID_ != sceneID;
    if (otherScene) {
        sceneID_ = sceneID;
        copiedName_.reset();
    }
    if (!otherScene && storedName == storedName_) return false;
    // Recorded even when empty, so a scene that vanishes and returns under its old name counts as
    // changed and refills the field.
    storedName_ = storedName;
    // A scene that is gone leaves the field alone; the page shows only that it is gone.
    if (!storedName) return false;
    name_ = *storedName;
    return true;
}

std::optional<std::string> SceneDetailFields::copiedNote() const {
    if (!copiedName_) return std::nullopt;
    return sceneCopiedNote(*copiedName_);
}

} // namespace ui
