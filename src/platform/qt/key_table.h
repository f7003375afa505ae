// One table between Qt keys and the stored key codes: the virtual key codes shortcuts keep (the ANSI
// layout's letters, digits and punctuation, Return, Tab, Space, Delete, Esc, forward delete, the arrows,
// F1-F12, Home, End, Page Up and Page Down), the X keysyms that name the same keys, and a readable label for
// the keys without a printable character. Modifier masks: Ctrl is command (256), Alt option (2048), Meta
// control (4096), Shift shift (512). Shared by the hot keys and the shortcut recorder.
#pragma once

#include <QKeyEvent>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform::qt::keys {

constexpr std::uint32_t commandMask = 256;
constexpr std::uint32_t shiftMask = 512;
constexpr std::uint32_t optionMask = 2048;
constexpr std::uint32_t controlMask = 4096;

constexpr std::uint32_t kDelete = 51;
constexpr std::uint32_t kEscape = 53;
constexpr std::uint32_t kForwardDelete = 117;

// The virtual key code of a Qt key (shifted punctuation such as Qt::Key_Exclam gives its key, 18 for "1");
// none for keys outside the table and for modifier keys.
std::optional<std::uint32_t> virtualKey(int qtKey);
// The X keysym of a virtual key code (the unshifted symbol); none outside the table.
std::optional<std::uint32_t> keysym(std::uint32_t virtualKey);
// The virtual key code of an X keysym (either case for letters); none outside the table.
std::optional<std::uint32_t> virtualKeyForKeysym(std::uint32_t keysym);
// The Qt key of a virtual key code; none outside the table.
std::optional<int> qtKey(std::uint32_t virtualKey);
// "F1"..."F12", "Home", "End", "PgUp", "PgDn" for those keys; none for the others.
std::optional<QString> namedLabel(std::uint32_t virtualKey);
// The printable character of a key on the ANSI layout without modifiers ("M", "1", "/"); none for the
// others.
std::optional<QString> character(std::uint32_t virtualKey);

std::uint32_t carbonModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(std::uint32_t carbon);

// Shift, Ctrl, Alt, Meta and the other keys that only modify.
bool isModifierKey(int qtKey);

struct KeyCombination {
    std::uint32_t key;
    std::uint32_t modifiers;
    bool operator==(const KeyCombination&) const = default;
};
// A key press as a stored combination (keypad flag ignored); none for keys outside the table.
std::optional<KeyCombination> combination(const QKeyEvent& event);

} // namespace platform::qt::keys
