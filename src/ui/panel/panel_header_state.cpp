/*
 * Reads the header's values and the effects page's offline warning afresh from the model, keeping
 * nothing between calls. Both use outputBookmark(): the header to name an output's page, the
 * warning to find the device it must resolve.
 */
#include "ui/panel/panel_header_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"
#include "ui/panel/device_section_state.h"

#include <algorithm>

namespace ui {

namespace {

std::optional<DeviceBookmark> outputBookmark(const AppModel& model, const std::string& id) {
    for (DeviceBookmark& bookmark : model.outputBookmarks())
        if (bookmark.id == id) return std::move(bookmark);
    return std::nullopt;
}

std::string pageTitle(const AppModel& model, const PanelDestination& destination) {
    if (destination.kind == PanelDestination::Kind::app) {
        // Searches apps rather than visibleApps(), so a title does not depend on the application
        // having a mixer row.
        for (const AudioApp& app : model.apps.get())
            if (app.id == destination.id) return app.name;
        return destination.id;
    }
    const std::optional<DeviceBookmark> bookmark = outputBookmark(model, destination.id);
    return bookmark ? bookmark->displayName() : "输出音效";
}

} // namespace

PanelHeaderState PanelHeaderState::make(const AppModel& model,
                                        const std::optional<PanelDestination>& destination) {
    PanelHeaderState s;
    s.onMixer = !destination;
    if (destination) s.title = pageTitle(model, *destination);
    s.compact = effectiveInterface(model).compact;
    const auto& advanced = model.preferences.get().advanced;
    // Absent advanced settings count as no scenes. A scene being applied is enough by itself, and
    // an open page hides the menu in either case.
    s.showsSceneMenu =
        s.onMixer && ((advanced && !advanced->scenes.empty()) || model.applyingSceneID.get().has_value());
    return s;
}

bool outputEffectsOffline(const AppModel& model, const std::string& deviceID) {
    const std::optional<DeviceBookmark> bookmark = outputBookmark(model, deviceID);
    // The order matters: the bookmark is dereferenced only once it is known to exist.
    return !bookmark || !BluetoothAudio::resolve(*bookmark, false, model.devices.get());
}

} // namespace ui
