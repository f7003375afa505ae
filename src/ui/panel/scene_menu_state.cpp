/*
 * Turns the saved scenes and the model's applying and active scene ids into one plain value for
 * the menu. The title is settled first and the rows follow, both asking the same lazy drift check,
 * so its answer is shared between them. While a scene is being applied, the stop row leads and the
 * scene rows are disabled.
 */
#include "ui/panel/scene_menu_state.h"

#include "model/app_model.h"

namespace ui {

SceneMenuState SceneMenuState::make(const AppModel& model) {
    using Kind = SceneMenuItem::Kind;
    SceneMenuState s;
    const auto& advanced = model.preferences.get().advanced;
    static const std::vector<AudioScene> none;
    // Both branches are lvalues, so the reference binds without copying the list; absent advanced
    // preferences read as no saved scenes.
    const std::vector<AudioScene>& scenes = advanced ? advanced->scenes : none;
    const std::optional<std::string>& applying = model.applyingSceneID.get();
    const std::optional<std::string>& active = model.activeSceneID.get();
    const bool processing = model.preferences.get().processingEnabled;

    // The snapshot behind the drift check is taken only when a saved scene is the active one, and once.
    std::optional<bool> drifted;
    const auto modified = [&] {
        if (!drifted) drifted = model.activeSceneModified();
        return *drifted;
    };
    // The scene's state as the model words it, from the one drift check.
    const auto state = [&](const AudioScene& scene) -> std::optional<std::string> {
        // Applying is tested before active, so a scene that is both reads "切换中"; one that is
        // neither gets no suffix.
        if (applying == scene.id) return std::string("切换中");
        if (active != scene.id) return std::nullopt;
        return std::string(modified() ? "已调整" : "当前配置");
    };

    if (applying) {
        s.title = "场景切换中…";
    } else {
        s.title = "快速场景";
        // An active id that matches no saved scene leaves the title at "快速场景".
        for (const AudioScene& scene : scenes) {
            if (scene.id != active) continue;
            s.title = scene.name + (modified() ? " · 已调整" : "");
            break;
        }
    }

    if (applying) {
        s.items.push_back({Kind::stop, "停止后续切换", true, {}});
        s.items.push_back({Kind::separator, {}, true, {}});
    }
    if (scenes.empty()) s.items.push_back({Kind::placeholder, "暂无已保存的场景", false, {}});
    for (const AudioScene& scene : scenes) {
        std::string verb = "应用";
        // The longer verb warns that applying the scene also flips processing: with it off now and
        // on in the scene, the row reads "应用并开启应用音量 · " and the name.
        if (scene.processingEnabled != processing)
            verb = scene.processingEnabled ? "应用并开启应用音量" : "应用并关闭应用音量";
        std::string text = verb + " · " + scene.name;
        if (const std::optional<std::string> sceneState = state(scene)) text += " · " + *sceneState;
        s.items.push_back({Kind::scene, std::move(text), !applying, scene.id});
    }
    s.items.push_back({Kind::separator, {}, true, {}});
    s.items.push_back({Kind::manage, "管理场景…", true, {}});
    return s;
}

} // namespace ui
