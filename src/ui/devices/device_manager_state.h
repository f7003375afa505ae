// What the device manager shows: one row per display group with its name, status, secondary text, tooltip,
// visibility cells and context-menu moves; and the rename sheet's draft with its rule, which is the
// catalog's own. Read from the model on each of its turns. Main thread.
#pragma once

#include "settings/device_bookmark.h"
#include "settings/interface_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

// One visibility cell: a check box for a member of that direction, else "—".
struct VisibilityCell {
    std::optional<DeviceBookmark> member; // none: the cell shows "—"
    bool checked = false;
    std::string accessibleName; // name + " 显示为" + "输入"/"输出"
    bool operator==(const VisibilityCell&) const = default;
};

struct DeviceManagerRowState {
    std::string id;           // the group's id, passed to every operation
    DeviceBookmark key;       // the output member, else the first: the icon
    std::string name;         // line 1
    std::string status;       // the status line, also the name button's accessible hint
    std::string detail;       // line 2: the status, then " · " and the secondary text when there is one
    std::string toolTip;      // "点击改名", a line break, the members' distinct names joined by " / "
    std::string originalName; // the rename sheet's reference
    VisibilityCell input;
    VisibilityCell output;
    bool canRestoreName = false; // "恢复原设备名称": some member has an alias
    bool canMoveToTop = false;
    bool canMoveToBottom = false;
    std::int64_t moveToTopOffset = 0;
    std::int64_t moveToBottomOffset = 0;

    // "重命名 " + name.
    std::string accessibleName() const { return "重命名 " + name; }
    bool operator==(const DeviceManagerRowState&) const = default;
};

struct DeviceManagerState {
    std::vector<DeviceManagerRowState> rows; // in catalog order
    DeviceIconStyle iconStyle = DeviceIconStyle::brevaly;
    bool scanning = false;

    // "刷新设备", or "正在刷新…" (disabled) while a scan runs.
    std::string_view refreshTitle() const { return scanning ? "正在刷新…" : "刷新设备"; }
    bool refreshEnabled() const { return !scanning; }
    std::vector<std::string> ids() const;

    static DeviceManagerState of(const AppModel& model);
    bool operator==(const DeviceManagerState&) const = default;
};

// The rename sheet's text and what it allows. A name is accepted exactly when the catalog's rename accepts
// it: trimmed, not empty, at most 48 user-perceived characters.
class RenameDraft {
  public:
    explicit RenameDraft(std::string text = {}) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    std::string trimmed() const;
    std::size_t count() const;
    bool valid() const;
    // The message row: the empty-name hint, the length limit, or where the name shows.
    std::string_view message() const;
    // count + "/48".
    std::string counter() const;
    // Return (or "保存"): the trimmed name to save, or none when it is not valid or an input method is still
    // composing (then the key is the input method's).
    std::optional<std::string> submit(std::string_view preedit = {}) const;
    // Esc cancels unless an input method is composing.
    static bool cancels(std::string_view preedit = {}) { return preedit.empty(); }

  private:
    std::string text_;
};

} // namespace ui
