#include "platform/qt/key_table.h"

namespace platform::qt::keys {
namespace {

struct Row {
    std::uint32_t virtualKey;
    int qtKey;
    std::uint32_t keysym;
    int shiftedQtKey;  // Qt's key for the shifted symbol on the ANSI layout, 0 when none
    const char* label; // a readable name for keys without a character, else nullptr
};

// Letters' keysyms are the lower-case ones.
constexpr Row kRows[] = {
    {0, Qt::Key_A, 'a', 0, nullptr},
    {1, Qt::Key_S, 's', 0, nullptr},
    {2, Qt::Key_D, 'd', 0, nullptr},
    {3, Qt::Key_F, 'f', 0, nullptr},
    {4, Qt::Key_H, 'h', 0, nullptr},
    {5, Qt::Key_G, 'g', 0, nullptr},
    {6, Qt::Key_Z, 'z', 0, nullptr},
    {7, Qt::Key_X, 'x', 0, nullptr},
    {8, Qt::Key_C, 'c', 0, nullptr},
    {9, Qt::Key_V, 'v', 0, nullptr},
    {11, Qt::Key_B, 'b', 0, nullptr},
    {12, Qt::Key_Q, 'q', 0, nullptr},
    {13, Qt::Key_W, 'w', 0, nullptr},
    {14, Qt::Key_E, 'e', 0, nullptr},
    {15, Qt::Key_R, 'r', 0, nullptr},
    {16, Qt::Key_Y, 'y', 0, nullptr},
    {17, Qt::Key_T, 't', 0, nullptr},
    {18, Qt::Key_1, '1', Qt::Key_Exclam, nullptr},
    {19, Qt::Key_2, '2', Qt::Key_At, nullptr},
    {20, Qt::Key_3, '3', Qt::Key_NumberSign, nullptr},
    {21, Qt::Key_4, '4', Qt::Key_Dollar, nullptr},
    {22, Qt::Key_6, '6', Qt::Key_AsciiCircum, nullptr},
    {23, Qt::Key_5, '5', Qt::Key_Percent, nullptr},
    {24, Qt::Key_Equal, '=', Qt::Key_Plus, nullptr},
    {25, Qt::Key_9, '9', Qt::Key_ParenLeft, nullptr},
    {26, Qt::Key_7, '7', Qt::Key_Ampersand, nullptr},
    {27, Qt::Key_Minus, '-', Qt::Key_Underscore, nullptr},
    {28, Qt::Key_8, '8', Qt::Key_Asterisk, nullptr},
    {29, Qt::Key_0, '0', Qt::Key_ParenRight, nullptr},
    {30, Qt::Key_BracketRight, ']', Qt::Key_BraceRight, nullptr},
    {31, Qt::Key_O, 'o', 0, nullptr},
    {32, Qt::Key_U, 'u', 0, nullptr},
    {33, Qt::Key_BracketLeft, '[', Qt::Key_BraceLeft, nullptr},
    {34, Qt::Key_I, 'i', 0, nullptr},
    {35, Qt::Key_P, 'p', 0, nullptr},
    {36, Qt::Key_Return, 0xff0d, Qt::Key_Enter, nullptr},
    {37, Qt::Key_L, 'l', 0, nullptr},
    {38, Qt::Key_J, 'j', 0, nullptr},
    {39, Qt::Key_Apostrophe, '\'', Qt::Key_QuoteDbl, nullptr},
    {40, Qt::Key_K, 'k', 0, nullptr},
    {41, Qt::Key_Semicolon, ';', Qt::Key_Colon, nullptr},
    {42, Qt::Key_Backslash, '\\', Qt::Key_Bar, nullptr},
    {43, Qt::Key_Comma, ',', Qt::Key_Less, nullptr},
    {44, Qt::Key_Slash, '/', Qt::Key_Question, nullptr},
    {45, Qt::Key_N, 'n', 0, nullptr},
    {46, Qt::Key_M, 'm', 0, nullptr},
    {47, Qt::Key_Period, '.', Qt::Key_Greater, nullptr},
    {48, Qt::Key_Tab, 0xff09, Qt::Key_Backtab, nullptr},
    {49, Qt::Key_Space, ' ', 0, nullptr},
    {50, Qt::Key_QuoteLeft, '`', Qt::Key_AsciiTilde, nullptr},
    {51, Qt::Key_Backspace, 0xff08, 0, nullptr},
    {53, Qt::Key_Escape, 0xff1b, 0, nullptr},
    {96, Qt::Key_F5, 0xffc2, 0, "F5"},
    {97, Qt::Key_F6, 0xffc3, 0, "F6"},
    {98, Qt::Key_F7, 0xffc4, 0, "F7"},
    {99, Qt::Key_F3, 0xffc0, 0, "F3"},
    {100, Qt::Key_F8, 0xffc5, 0, "F8"},
    {101, Qt::Key_F9, 0xffc6, 0, "F9"},
    {103, Qt::Key_F11, 0xffc8, 0, "F11"},
    {109, Qt::Key_F10, 0xffc7, 0, "F10"},
    {111, Qt::Key_F12, 0xffc9, 0, "F12"},
    {115, Qt::Key_Home, 0xff50, 0, "Home"},
    {116, Qt::Key_PageUp, 0xff55, 0, "PgUp"},
    {117, Qt::Key_Delete, 0xffff, 0, nullptr},
    {118, Qt::Key_F4, 0xffc1, 0, "F4"},
    {119, Qt::Key_End, 0xff57, 0, "End"},
    {120, Qt::Key_F2, 0xffbf, 0, "F2"},
    {121, Qt::Key_PageDown, 0xff56, 0, "PgDn"},
    {122, Qt::Key_F1, 0xffbe, 0, "F1"},
    {123, Qt::Key_Left, 0xff51, 0, nullptr},
    {124, Qt::Key_Right, 0xff53, 0, nullptr},
    {125, Qt::Key_Down, 0xff54, 0, nullptr},
    {126, Qt::Key_Up, 0xff52, 0, nullptr},
};

const Row* byVirtualKey(std::uint32_t key) {
    for (const Row& row : kRows)
        if (row.virtualKey == key) return &row;
    return nullptr;
}

} // namespace

std::optional<std::uint32_t> virtualKey(int key) {
    if (key == 0) return std::nullopt;
    for (const Row& row : kRows)
        if ((row.qtKey == key || row.shiftedQtKey == key)) return row.virtualKey;
    return std::nullopt;
}

std::optional<std::uint32_t> keysym(std::uint32_t key) {
    const Row* row = byVirtualKey(key);
    if (!row) return std::nullopt;
    return row->keysym;
}

std::optional<std::uint32_t> virtualKeyForKeysym(std::uint32_t sym) {
    if (sym >= 'A' && sym <= 'Z') sym += 'a' - 'A';
    for (const Row& row : kRows)
        if (row.keysym == sym) return row.virtualKey;
    return std::nullopt;
}

std::optional<int> qtKey(std::uint32_t key) {
    const Row* row = byVirtualKey(key);
    if (!row) return std::nullopt;
    return row->qtKey;
}

std::optional<QString> namedLabel(std::uint32_t key) {
    const Row* row = byVirtualKey(key);
    if (!row || !row->label) return std::nullopt;
    return QString::fromLatin1(row->label);
}

std::optional<QString> character(std::uint32_t key) {
    const Row* row = byVirtualKey(key);
    if (!row || row->keysym < 0x21 || row->keysym > 0x7e) return std::nullopt;
    return QString(QChar(static_cast<char16_t>(row->keysym))).toUpper();
}

std::uint32_t carbonModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers & Qt::ControlModifier) mask |= commandMask;
    if (modifiers & Qt::ShiftModifier) mask |= shiftMask;
    if (modifiers & Qt::AltModifier) mask |= optionMask;
    if (modifiers & Qt::MetaModifier) mask |= controlMask;
    return mask;
}

Qt::KeyboardModifiers qtModifiers(std::uint32_t carbon) {
    Qt::KeyboardModifiers modifiers;
    if (carbon & commandMask) modifiers |= Qt::ControlModifier;
    if (carbon & shiftMask) modifiers |= Qt::ShiftModifier;
    if (carbon & optionMask) modifiers |= Qt::AltModifier;
    if (carbon & controlMask) modifiers |= Qt::MetaModifier;
    return modifiers;
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

std::optional<KeyCombination> combination(const QKeyEvent& event) {
    const auto key = virtualKey(event.key());
    if (!key) return std::nullopt;
    return KeyCombination{*key, carbonModifiers(event.modifiers())};
}

} // namespace platform::qt::keys
