/*
 * Builds the multi-output page's snapshot in two passes. The first goes over the remembered
 * outputs and yields the cards and the online count; the second goes over the picked ids and
 * yields the orphans. With A, B and X picked, A live, B away and X not remembered, the counts are
 * 3 picked, 1 online and 2 offline, and X is the one orphan.
 */
#include "ui/devices/multi_output_page_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"

#include <algorithm>
#include <set>

namespace ui {

// offline() is an unsigned subtraction, so online must not exceed picked; of() counts an id as
// online only if it is picked.
std::string MultiOutputPageState::summary() const {
    return "已选 " + std::to_string(picked) + " 个 · 在线 " + std::to_string(online) + " 个 · 离线 " +
           std::to_string(offline()) + " 个";
}

MultiOutputPageState MultiOutputPageState::of(const AppModel& model) {
    const MultiOutputSettings settings = model.effectiveAdvanced().multiOutput;
    // The set drops repeats: A, A, B counts as 2 picked.
    const std::set<std::string> picked(settings.devices.begin(), settings.devices.end());
    const std::vector<DeviceBookmark> outputs = model.outputBookmarks();
    const std::vector<AudioDevice>& devices = model.devices.get();
    MultiOutputPageState state;
    state.enabled = settings.enabled;
    state.picked = picked.size();
    std::set<std::string> counted;
    for (const DeviceBookmark& bookmark : outputs) {
        MultiOutputCardState card;
        card.bookmark = bookmark;
        card.name = bookmark.displayName();
        card.picked = picked.count(bookmark.id) > 0;
        card.offline = !BluetoothAudio::resolve(bookmark, false, devices).has_value();
        const auto level = settings.levels.find(bookmark.id);
        card.level = level != settings.levels.end() ? level->second : 1.0f;
        // A catalog holds each id once; counted keeps the sum within the picked set all the same.
        if (card.picked && !card.offline && counted.insert(bookmark.id).second) ++state.online;
        state.cards.push_back(std::move(card));
    }
    std::set<std::string> orphans;
    // Walks the stored list, not the sorted set, so orphans keep the order in which they were
    // stored.
    for (const std::string& id : settings.devices) {
        const bool remembered =
            std::any_of(outputs.begin(), outputs.end(), [&](const DeviceBookmark& b) { return b.id == id; });
        if (!remembered && orphans.insert(id).second) state.orphans.push_back(id);
    }
    return state;
}

} // namespace ui
