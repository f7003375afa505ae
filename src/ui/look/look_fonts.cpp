/*
 * Supplies fixed family names and maps the requested interface weights to QFont weights.
 */
#include "ui/look/look_fonts.h"

namespace ui {

QString interfaceFamily() {
    return QStringLiteral("Noto Sans CJK SC");
}

QString interfaceMonoFamily() {
    return QStringLiteral("Noto Sans Mono CJK SC");
}

QFont::Weight fontWeight(InterfaceWeight weight) {
    switch (weight) {
    case InterfaceWeight::regular:
        return QFont::Normal;
    case InterfaceWeight::medium:
        return QFont::Medium;
    case InterfaceWeight::semibold:
    case InterfaceWeight::bold:
        return QFont::Bold;
    }
    // Reached only by a value outside the enumerators, which then gets the regular weight.
    return QFont::Normal;
}

} // namespace ui
