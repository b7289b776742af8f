#include "platform/controls/Locale.h"

#include <QLocale>
#include <QString>

namespace tambrix {

namespace {

std::string& Separator() {
    static std::string separator;
    return separator;
}

std::string ReadFromLocale() {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty())
        return ".";
    // The first character, keeping a surrogate pair together.
    const qsizetype length = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
    return point.left(length).toStdString();
}

} // namespace

const std::string& DecimalSeparator() {
    if (Separator().empty())
        Separator() = ReadFromLocale();
    return Separator();
}

void ReloadDecimalSeparator() {
    Separator() = ReadFromLocale();
}

void SetDecimalSeparator(std::string separator) {
    Separator() = separator.empty() ? std::string(".") : std::move(separator);
}

} // namespace tambrix
