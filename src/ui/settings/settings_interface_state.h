// What the appearance section shows, from the effective interface settings: the main-panel and volume
// display switches with the display's two menus, and the appearance options (mode, theme swatches, icon
// styles, glass density). Stored texts are read leniently: one that names no option shows the default.
// Pure; main thread.
#pragma once

#include "settings/interface_settings.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

struct MenuOption {
    std::string_view value; // as stored
    std::string_view title;
};

inline constexpr std::array<MenuOption, 3> kHudPositionOptions{
    {{"bottom", "屏幕底部"}, {"top", "屏幕顶部"}, {"center", "屏幕中央"}}};
inline constexpr std::array<MenuOption, 2> kHudStyleOptions{{{"glass", "毛玻璃"}, {"dark", "深色"}}};

// One menu over fixed options and the stored value.
class MenuChoice {
  public:
    MenuChoice(std::span<const MenuOption> options, std::string value)
        : options_(options), value_(std::move(value)) {}

    std::span<const MenuOption> options() const { return options_; }
    const std::string& value() const { return value_; }
    // The option whose value is exactly the stored one; none for any other text.
    std::optional<std::size_t> checkedIndex() const;
    // The face's title, also the menu's accessible value: the checked option's, else the first option's.
    std::string_view currentTitle() const;

    bool operator==(const MenuChoice& other) const {
        return options_.data() == other.options_.data() && options_.size() == other.options_.size() &&
               value_ == other.value_;
    }

  private:
    std::span<const MenuOption> options_;
    std::string value_;
};

struct InterfaceOptionsState {
    bool compact = false;
    bool showInput = true;
    bool showAppIcons = true;
    bool hudEnabled = true;
    MenuChoice hudPosition{kHudPositionOptions, "bottom"};
    MenuChoice hudStyle{kHudStyleOptions, "glass"};

    // The two menus and "预览浮窗" show only while the volume display is on.
    bool showsHUDOptions() const { return hudEnabled; }

    static InterfaceOptionsState of(const InterfaceSettings& settings);
    bool operator==(const InterfaceOptionsState&) const = default;
};

struct AppearanceModeOption {
    AppearanceMode mode;
    std::string_view title;
};
inline constexpr std::array<AppearanceModeOption, 3> kAppearanceModes{
    {{AppearanceMode::system, "跟随系统"}, {AppearanceMode::light, "浅色"}, {AppearanceMode::dark, "深色"}}};

struct ThemeOption {
    AppearanceTheme theme;
    std::string_view name;
};
inline constexpr std::array<ThemeOption, 5> kThemeOptions{{{AppearanceTheme::classic, "经典灰绿"},
                                                           {AppearanceTheme::emerald, "翡翠绿"},
                                                           {AppearanceTheme::ocean, "海洋蓝"},
                                                           {AppearanceTheme::iris, "鸢尾紫"},
                                                           {AppearanceTheme::amber, "暖琥珀"}}};

struct IconStyleOption {
    DeviceIconStyle style;
    std::string_view name;
    std::string_view help;
};
inline constexpr std::array<IconStyleOption, 2> kIconStyleOptions{
    {{DeviceIconStyle::brevaly, "新版", "按设备类型和连接方式显示图标"},
     {DeviceIconStyle::classic, "经典", "使用 1.7 的系统图标"}}};

// A selectable button's spoken value.
constexpr std::string_view selectionValue(bool selected) {
    return selected ? "已选择" : "未选择";
}

struct ThemeSwatchState {
    AppearanceTheme theme;
    std::string_view name;
    bool selected = false;
    // name + "主题".
    std::string accessibleName() const;
    std::string_view accessibleValue() const { return selectionValue(selected); }
    bool operator==(const ThemeSwatchState&) const = default;
};

struct IconStyleButtonState {
    DeviceIconStyle style;
    std::string_view name;
    std::string_view help;
    bool selected = false;
    // "设备图标，" + name.
    std::string accessibleName() const;
    std::string_view accessibleValue() const { return selectionValue(selected); }
    // The selected style writes nothing; a swatch, by contrast, always writes.
    bool pressWrites() const { return !selected; }
    bool operator==(const IconStyleButtonState&) const = default;
};

struct AppearanceOptionsState {
    AppearanceMode mode = AppearanceMode::system;
    std::array<ThemeSwatchState, 5> swatches{};
    std::array<IconStyleButtonState, 2> iconStyles{};
    // Clamped to 0...1; 0.35 when absent or not finite.
    double density = 0.35;

    // The density slider's value in whole percent (halves away from zero), and its spoken form.
    int densityPercent() const;
    std::string densityAccessibleValue() const;

    static AppearanceOptionsState of(const InterfaceSettings& settings);
    bool operator==(const AppearanceOptionsState&) const = default;
};

// The density the "恢复默认" button restores.
inline constexpr double kDefaultGlassDensity = 0.35;

} // namespace ui
