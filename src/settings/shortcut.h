// One global key combination as stored in the settings file.
#pragma once

#include <cstdint>
#include <string>

struct Shortcut {
    // Carbon modifier bits.
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    std::uint32_t key = 0;       // virtual key code
    std::uint32_t modifiers = 0; // modifier mask; bits other than the four above are carried, not shown
    std::string label;           // the key's caption as recorded, for example "M"

    // Caption for the recorder button and registration errors: ⌃⌥⇧⌘ in that fixed order, then the label in
    // upper case ("⌥⌘M"). Any thread.
    std::string display() const;

    // Same combination: key and modifiers equal (the label is not compared).
    bool sameCombination(const Shortcut& other) const {
        return key == other.key && modifiers == other.modifiers;
    }

    bool operator==(const Shortcut&) const = default;
};
