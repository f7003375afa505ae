/*
 * Reads the timed changes of a scenario into a sorted list and carries out one of them at a time
 * on a live world. Parsing checks each entry against the world as it stands then, so bad names
 * surface at once and not in the middle of a run. Applying an entry ignores its time; choosing the
 * moment is left to the caller.
 */
#include "platform/sim/scenario_timeline.h"

#include "platform/sim/scenario.h"
#include "platform/sim/scenario_reader.h"
#include "platform/sim/sim_world.h"
#include "platform/sim/world_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using json = nlohmann::json;

[[noreturn]] void refuse(const std::string& source, const std::string& where, const std::string& fault) {
    throw ScenarioError(scenarioMessage(source, where + "：" + fault));
}

} // namespace

ScenarioTimeline ScenarioTimeline::parse(const std::string& text, const std::string& source,
                                         const World& world) {
    ScenarioTimeline timeline;
    const json root = parseScenarioJson(text, source);
    // A missing timeline is not an error and gives an empty one. A root that is not an object is
    // also let through here without a message.
    if (!root.is_object() || !root.contains("timeline")) return timeline;
    const json& list = root["timeline"];
    if (!list.is_array()) refuse(source, "timeline", "应为数组");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "timeline[" + std::to_string(i) + "]";
        const json& item = list[i];
        if (!item.is_object()) refuse(source, where, "应为对象");
        // "comment" is accepted and never read. Any other unlisted key is refused, so a misspelt
        // member can't be silently ignored.
        static const std::vector<std::string> known{"at",     "removeDevice", "restoreDevice", "process",
                                                    "device", "outputVolume", "runningOutput", "runningInput",
                                                    "comment"};
        for (const auto& [key, value] : item.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                refuse(source, where + "." + key, "未知成员");
        TimelineEntry entry;
        if (!item.contains("at") || !item["at"].is_number()) refuse(source, where + ".at", "应为秒数");
        entry.at = item["at"].get<double>();
        if (!std::isfinite(entry.at) || entry.at < 0 || entry.at > 86400)
            refuse(source, where + ".at", "应为 0 到 86400 之间的秒数");
        // Call this only for a member that `contains` has found, since operator[] on a const json
        // must not be given an absent key. An id of 0 means that the world has no such device.
        const auto deviceNamed = [&](const std::string& member) {
            if (!item[member].is_string()) refuse(source, where + "." + member, "应为设备 UID");
            entry.uid = item[member].get<std::string>();
            entry.device = world.deviceWithUID(entry.uid);
            if (entry.device == 0)
                refuse(source, where + "." + member, "没有 UID 为 “" + entry.uid + "” 的设备");
        };
        const bool remove = item.contains("removeDevice"), restore = item.contains("restoreDevice"),
                   process = item.contains("process"), volume = item.contains("device");
        // Exactly one of the four must be there: removeDevice together with process adds up to 2
        // and is refused, and an entry with only "at" adds up to 0.
        if (int(remove) + int(restore) + int(process) + int(volume) != 1)
            refuse(source, where, "应只含 removeDevice、restoreDevice、process 或 device 之一");
        if (remove) {
            entry.kind = TimelineEntry::Kind::removeDevice;
            deviceNamed("removeDevice");
        } else if (restore) {
            entry.kind = TimelineEntry::Kind::restoreDevice;
            deviceNamed("restoreDevice");
        } else if (process) {
            entry.kind = TimelineEntry::Kind::process;
            const json& pid = item["process"];
            // The type test comes first so that get is not tried on text. A number too large for
            // int64 wraps to a negative one and is refused by the same test.
            if (!pid.is_number_integer() || pid.get<std::int64_t>() < 0 ||
                pid.get<std::int64_t>() > std::numeric_limits<SInt32>::max())
                refuse(source, where + ".process", "应为进程号");
            entry.pid = pid.get<SInt32>();
            if (world.processWithPID(entry.pid) == 0)
                refuse(source, where + ".process", "没有进程号为 " + std::to_string(entry.pid) + " 的进程");
            // A flag that is not given stays nullopt, which is different from false: apply then
            // keeps the process's current state for it.
            for (const char* flag : {"runningOutput", "runningInput"}) {
                if (!item.contains(flag)) continue;
                if (!item[flag].is_boolean()) refuse(source, where + "." + flag, "应为 true 或 false");
                (std::string(flag) == "runningOutput" ? entry.runningOutput : entry.runningInput) =
                    item[flag].get<bool>();
            }
            if (!entry.runningOutput && !entry.runningInput)
                refuse(source, where, "应含 runningOutput 或 runningInput");
        } else {
            entry.kind = TimelineEntry::Kind::outputVolume;
            deviceNamed("device");
            if (!item.contains("outputVolume") || !item["outputVolume"].is_number())
                refuse(source, where + ".outputVolume", "应为 0 到 1 之间的数");
            const double v = item["outputVolume"].get<double>();
            if (!(v >= 0 && v <= 1)) refuse(source, where + ".outputVolume", "应为 0 到 1 之间的数");
            entry.volume = static_cast<float>(v);
        }
        // These checks catch members that belong to another kind of entry, which the branches
        // above don't look at.
        if (!process && (item.contains("runningOutput") || item.contains("runningInput")))
            refuse(source, where, "runningOutput 和 runningInput 只用于 process");
        if (!volume && item.contains("outputVolume")) refuse(source, where, "outputVolume 只用于 device");
        timeline.entries_.push_back(std::move(entry));
    }
    // The sort is stable so that entries with equal times keep their order in the file: times 5,
    // 2, 5 become 2, then the first 5, then the second.
    std::stable_sort(timeline.entries_.begin(), timeline.entries_.end(),
                     [](const TimelineEntry& a, const TimelineEntry& b) { return a.at < b.at; });
    return timeline;
}

ScenarioTimeline ScenarioTimeline::fromFile(const std::string& path, const World& world) {
    return parse(readScenarioFile(path), path, world);
}

void ScenarioTimeline::apply(World& world, const TimelineEntry& entry) {
    switch (entry.kind) {
    case TimelineEntry::Kind::removeDevice:
        world.removeDevice(entry.device);
        break;
    case TimelineEntry::Kind::restoreDevice:
        world.restoreDevice(entry.device);
        break;
    case TimelineEntry::Kind::process: {
        // The pid is looked up again because the process may have gone since parsing; the entry
        // then does nothing.
        const AudioObjectID process = world.processWithPID(entry.pid);
        if (process == 0) break;
        const auto signal = world.processSignal(process);
        // setProcessRunning takes both flags, so the one that the entry leaves out is filled from
        // the world. With only runningInput true for a process that is playing, output stays true
        // and input becomes true; without a stored value the fallback is false.
        const bool output = entry.runningOutput.value_or(signal ? signal->runningOutput : false);
        const auto input = world.valueAs<UInt32>(process, globalAddress(fourcc("piri")));
        world.setProcessRunning(process, output, entry.runningInput.value_or(input.value_or(0) != 0));
        break;
    }
    case TimelineEntry::Kind::outputVolume:
        world.setValue(entry.device, {fourcc("volm"), fourcc("outp"), 0}, Float32(entry.volume));
        break;
    }
}

} // namespace platform
