// The header's scene menu: its title, help and accessible name, and its items in order. Built once per model
// turn: whether the active scene drifted takes a fresh snapshot of the configuration, so it is asked at most
// once here. Plain values; main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

class AppModel;

namespace ui {

struct SceneMenuItem {
    enum class Kind { stop, separator, placeholder, scene, manage };

    Kind kind = Kind::separator;
    std::string text; // empty for a separator
    bool enabled = true;
    std::string sceneID; // scene items only

    bool operator==(const SceneMenuItem&) const = default;
};

struct SceneMenuState {
    // "场景切换中…", the active scene's name (with " · 已调整" once it drifted), else "快速场景".
    std::string title;
    std::vector<SceneMenuItem> items;

    static SceneMenuState make(const AppModel& model);

    std::string help() const {
        return "一键应用已保存的设备、音量和音效配置。在设置的「场景」页保存和管理。当前：" + title;
    }
    std::string accessibleName() const { return "快速场景，" + title; }

    bool operator==(const SceneMenuState&) const = default;
};

} // namespace ui
