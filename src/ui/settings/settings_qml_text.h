// Texts handed to QML. Main thread.
#pragma once

#include <QString>
#include <string_view>

namespace ui {

inline QString qmlText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ui
