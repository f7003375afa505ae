// The scene catalogue (save, rename, duplicate, move, delete, state) and scene application.
#include "model/app_model.h"

AudioScene AppModel::currentSceneSnapshot(const std::string& name) const {
    AudioScene scene;
    scene.name = name;
    return scene;
}

void AppModel::saveScene(const std::string&, const std::optional<std::string>&) {}

void AppModel::renameScene(const std::string&, const std::string&) {}

std::optional<AudioScene> AppModel::duplicateScene(const std::string&) {
    return std::nullopt;
}

void AppModel::moveScene(const std::string&, std::int64_t) {}

void AppModel::deleteScene(const std::string&) {}

bool AppModel::activeSceneModified() const {
    return false;
}

std::optional<std::string> AppModel::sceneState(const AudioScene&) const {
    return std::nullopt;
}

void AppModel::applyScene(const AudioScene&) {}

void AppModel::finishSceneIfReady() {}

void AppModel::stopSceneApplication() {}
