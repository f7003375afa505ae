// What the scene list and the scene detail page show: each scene's summary texts, its apply control, its
// card, and the detail page's rename rule, multi-output lines and alert texts. Read from the model on each
// of its turns. Main thread.
#pragma once

#include "audio/audio_device.h"
#include "settings/advanced_preferences.h"
#include "settings/device_bookmark.h"
#include "settings/shortcut.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AppModel;

namespace ui {

// A stored level as whole percent (halves away from zero) + "%"; "—" for one that is not a number.
std::string scenePercentText(float level);

// One device line of a summary: "输出" or "输入", the device's name and the value.
struct SceneScopeLine {
    std::string_view label;
    std::string device;
    std::string value; // the percent or "设备控制", + " · 静音" when muted
    bool operator==(const SceneScopeLine&) const = default;
};

struct SceneSummaryText {
    SceneScopeLine output;
    SceneScopeLine input;
    // A + " 个应用设置 · 均衡器 " + B + " · 增强 " + C.
    std::string settings;
    // "多输出" + "开启"/"关闭" + " · " + N + " 个设备 · 应用音量" + "开启"/"关闭".
    std::string multiOutput;

    static SceneSummaryText of(const AudioScene& scene, const std::vector<DeviceBookmark>& catalog,
                               const std::vector<AudioDevice>& devices);
    bool operator==(const SceneSummaryText&) const = default;
};

// The apply control of one scene.
struct SceneApplyState {
    // This scene is being applied: the indicator and "停止后续切换" instead of the button.
    bool applying = false;
    // "应用", "应用并开启应用音量" or "应用并关闭应用音量".
    std::string_view title;
    // Off while any scene is being applied.
    bool enabled = true;

    static SceneApplyState of(const AudioScene& scene, bool processingEnabled,
                              const std::optional<std::string>& applyingSceneID);
    bool operator==(const SceneApplyState&) const = default;
};

struct SceneCardState {
    std::string id;
    std::string name;
    std::optional<std::string> stateLine; // "切换中", "当前配置" or "已调整"
    SceneSummaryText summary;
    SceneApplyState apply;
    bool canMoveUp = false;
    bool canMoveDown = false;

    std::string detailAccessibleName() const { return name + " 详情"; }
    std::string moveUpAccessibleName() const { return "上移 " + name; }
    std::string moveDownAccessibleName() const { return "下移 " + name; }
    bool operator==(const SceneCardState&) const = default;
};

struct SceneListState {
    std::vector<SceneCardState> cards; // in stored order; none: "还没有保存的场景"
    // "停止后续切换会保留已完成的设备切换。" while any scene is being applied.
    bool showsStopNote = false;

    // "保存当前" is enabled once the trimmed text holds something; the untrimmed text is sent.
    static bool saveEnabled(std::string_view text);
    static SceneListState of(const AppModel& model);
    bool operator==(const SceneListState&) const = default;
};

// One saved multi-output device of the detail page.
struct SceneMultiOutputLine {
    std::string id;
    std::string name; // the display name, or "已保存设备" without a remembered output
    std::string help; // the display name, or the raw id
    bool offline = false;
    float level = 1; // 1 when none is stored
    bool operator==(const SceneMultiOutputLine&) const = default;
};

struct SceneDetailState {
    // No scene has the id: the page shows "场景已不可用" alone.
    bool found = false;
    AudioScene scene;
    std::optional<std::string> stateLine;
    SceneSummaryText summary;
    SceneApplyState apply;
    // The scene's global shortcut, for its shortcut row.
    std::optional<Shortcut> shortcut;
    // One line per distinct id, first occurrence first; none: no card.
    std::vector<SceneMultiOutputLine> multiOutput;
    // "用当前配置更新" is off while any scene is being applied.
    bool updateEnabled = true;

    // This scene is being applied (the note and the delete message say so).
    bool applyingThis() const { return apply.applying; }
    // "重命名": the text trimmed and cut to a scene name's length, not empty and not the stored name.
    bool renameEnabled(std::string_view text) const;
    std::string updateAlertMessage() const;
    std::string deleteAlertMessage() const;

    static SceneDetailState of(const AppModel& model, const std::string& sceneID);
    bool operator==(const SceneDetailState&) const = default;
};

// The detail page's own state: the rename field follows the stored name when the page first shows a scene,
// when that name changes (a rename may trim or cut it) and for another scene, which also drops the note of
// a copy made from this page. Otherwise the typed text stays.
class SceneDetailFields {
  public:
    // The page shows `sceneID`, whose stored name is `storedName` (none while no scene has the id). True
    // when the field's text was replaced.
    bool follow(const std::string& sceneID, const std::optional<std::string>& storedName);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // "复制场景" made a copy of that name.
    void copied(std::string copyName) { copiedName_ = std::move(copyName); }
    // "已复制为“…”，可在场景列表查看。" while there is a copy to point to.
    std::optional<std::string> copiedNote() const;

  private:
    std::optional<std::string> sceneID_;
    std::optional<std::string> storedName_;
    std::string name_;
    std::optional<std::string> copiedName_;
};

inline constexpr std::string_view kSceneUpdateAlertTitle = "用当前配置更新场景？";
inline constexpr std::string_view kSceneDeleteAlertTitle = "删除场景？";
// The note after "复制场景".
std::string sceneCopiedNote(std::string_view copyName);

} // namespace ui
