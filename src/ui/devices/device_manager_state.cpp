/*
 * Builds the device manager's rows as plain values from a model it only reads, and checks the
 * draft of a rename. `DeviceManagerState::of()` walks the stored list's display groups in order;
 * each group with members becomes a row whose name is settled first, because the detail and the
 * accessible names are made from it. The draft's count, validity, message and submitted name all
 * rest on the same trimmed text, so they agree.
 */
#include "ui/devices/device_manager_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"
#include "settings/device_catalog.h"
#include "settings/text_limits.h"

#include <algorithm>

namespace ui {

namespace {

// A blank alias counts as none, as for a device's display name.
std::optional<std::string> shownAlias(const std::optional<DeviceBookmark>& member) {
    if (!member || !member->alias || TextLimits::isBlank(*member->alias)) return std::nullopt;
    return member->alias;
}

// The first match wins, from the strongest fact to the weakest: in use, present, connected over
// Bluetooth, not connected. A group whose output is current but whose input is absent therefore
// reads "当前输出", not "仅输出可用".
std::string status(const DeviceDisplayGroup& group, const DeviceBookmark& key, const AppModel& model) {
    const std::vector<AudioDevice>& devices = model.devices.get();
    const std::optional<DeviceBookmark> inputMember = group.input();
    const std::optional<DeviceBookmark> outputMember = group.output();
    const auto presentInput =
        inputMember ? BluetoothAudio::resolve(*inputMember, true, devices) : std::nullopt;
    const auto presentOutput =
        outputMember ? BluetoothAudio::resolve(*outputMember, false, devices) : std::nullopt;
    const bool currentInput = presentInput && presentInput->id == model.inputID.get();
    const bool currentOutput = presentOutput && presentOutput->id == model.outputID.get();
    if (currentInput && currentOutput) return "当前输入和输出";
    if (currentOutput) return "当前输出";
    if (currentInput) return "当前输入";
    // Only a group of two can be half available; a single member that is present falls through to
    // "可用".
    if (group.members.size() == 2 && presentInput.has_value() != presentOutput.has_value())
        return presentInput ? "仅输入可用" : "仅输出可用";
    if (presentInput || presentOutput) return "可用";
    if (key.bluetoothAddress) {
        // Reached only when neither side resolved to a present device, so a connected address here
        // means a link without audio.
        const bool connected = model.connectedBluetoothAddresses->count(
                                   BluetoothAudio::normalizedAddress(*key.bluetoothAddress)) > 0;
        return connected ? "蓝牙已连接 · 音频未就绪" : "已配对 · 未连接";
    }
    return "未连接";
}

VisibilityCell cell(const std::optional<DeviceBookmark>& member, bool input, const std::string& name) {
    VisibilityCell c;
    c.member = member;
    if (member) c.checked = input ? member->showInput : member->showOutput;
    c.accessibleName = name + " 显示为" + (input ? "输入" : "输出");
    return c;
}

} // namespace

std::vector<std::string> DeviceManagerState::ids() const {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const DeviceManagerRowState& row : rows)
        ids.push_back(row.id);
    return ids;
}

DeviceManagerState DeviceManagerState::of(const AppModel& model) {
    DeviceManagerState state;
    state.iconStyle = model.effectiveAdvanced().interface.iconStyle();
    state.scanning = model.scanningBluetooth.get();
    // Without a stored device list the result has no rows, but its icon style and scanning flag
    // are already set.
    if (!model.preferences->deviceList) return state;
    const std::vector<DeviceDisplayGroup> groups = model.preferences->deviceList->displayGroups();
    const auto count = static_cast<std::int64_t>(groups.size());
    // The index is signed because it is negated below for the move to the top.
    for (std::int64_t index = 0; index < count; ++index) {
        const DeviceDisplayGroup& group = groups[static_cast<std::size_t>(index)];
        // Keeps `members.front()` below valid. A skipped group still counts in `index` and
        // `count`, so offsets are places in the group list.
        if (group.members.empty()) continue;
        DeviceManagerRowState row;
        row.id = group.id();
        const std::optional<DeviceBookmark> inputMember = group.input();
        const std::optional<DeviceBookmark> outputMember = group.output();
        row.key = outputMember ? *outputMember : group.members.front();
        row.originalName = group.originalName();
        // The output's alias comes first, then the input's, then the original name.
        row.name = shownAlias(outputMember).value_or(shownAlias(inputMember).value_or(row.originalName));

        row.status = status(group, row.key, model);
        // `rfind` from position 0 tests only the start of the status. A title "蓝牙" would be put
        // before "可用", but not before "蓝牙已连接 · 音频未就绪".
        if (const auto title = row.key.connectionTitle(); title && row.status.rfind(*title, 0) != 0)
            row.status = *title + " · " + row.status;
        std::optional<std::string> secondary;
        // The input's alias can differ from the shown name only when the output has its own alias.
        if (const auto inputAlias = shownAlias(inputMember); inputAlias && *inputAlias != row.name)
            secondary = "输入名称为“" + *inputAlias + "”";
        else if (row.name != row.originalName)
            secondary = row.originalName;
        row.detail = secondary ? row.status + " · " + *secondary : row.status;

        std::vector<std::string> names;
        // Keeps the first of equal names in member order, so two members sharing a name show it
        // once.
        for (const DeviceBookmark& member : group.members)
            if (std::find(names.begin(), names.end(), member.name) == names.end())
                names.push_back(member.name);
        row.toolTip = "点击改名\n";
        for (std::size_t i = 0; i < names.size(); ++i)
            row.toolTip += (i ? " / " : "") + names[i];

        row.input = cell(inputMember, true, row.name);
        row.output = cell(outputMember, false, row.name);
        // Looks at all members, so an alias hidden behind another one still allows the restore.
        row.canRestoreName = std::any_of(group.members.begin(), group.members.end(),
                                         [](const DeviceBookmark& m) { return shownAlias(m).has_value(); });
        row.canMoveToTop = index > 0;
        row.canMoveToBottom = index < count - 1;
        // At index 3 of 5 groups the offsets are -3 and +1.
        row.moveToTopOffset = -index;
        row.moveToBottomOffset = count - 1 - index;
        state.rows.push_back(std::move(row));
    }
    return state;
}

std::string RenameDraft::trimmed() const {
    return TextLimits::trimmed(text_);
}

// Counts graphemes, not bytes, after trimming: " 耳机 " counts as 2.
std::size_t RenameDraft::count() const {
    return TextLimits::graphemeCount(trimmed());
}

bool RenameDraft::valid() const {
    const std::size_t n = count();
    return n > 0 && n <= TextLimits::deviceAlias;
}

// Uses the same bounds as `valid()`, so the last text appears just when the draft is valid. The
// limit is written out in the message and has to change together with `TextLimits::deviceAlias`.
std::string_view RenameDraft::message() const {
    const std::size_t n = count();
    if (n == 0) return "请输入名称，或选择“恢复原名”。";
    if (n > TextLimits::deviceAlias) return "设备名称最多 48 个字符。";
    return "仅在 Brevaly 内显示，同一设备的输入和输出共用名称。";
}

std::string RenameDraft::counter() const {
    return std::to_string(count()) + "/" + std::to_string(TextLimits::deviceAlias);
}

std::optional<std::string> RenameDraft::submit(std::string_view preedit) const {
    // Text still being composed is not yet part of `text_`, so submitting now would leave it out.
    if (!preedit.empty() || !valid()) return std::nullopt;
    return trimmed();
}

} // namespace ui
