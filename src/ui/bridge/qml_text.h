// Texts handed to QML. Main thread.
#pragma once

#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

namespace ui {

inline QString qmlText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QVariant qmlValue(const std::string& text) {
    return QVariant(qmlText(text));
}

} // namespace ui
