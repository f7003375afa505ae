#include "settings/shortcut.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string Shortcut::display() const {
    std::string text;
    if (modifiers & control) text += "⌃";
    if (modifiers & option) text += "⌥";
    if (modifiers & shift) text += "⇧";
    if (modifiers & command) text += "⌘";
    // Full Unicode upper-casing, as the label may be any recorded character.
    std::string upper;
    icu::UnicodeString::fromUTF8(label).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
    return text + upper;
}
