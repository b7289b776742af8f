#pragma once

#include <QString>
#include <string_view>

namespace tambrix {

// The program's UTF-8 text as a QString, for the widget boundary.
inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace tambrix
