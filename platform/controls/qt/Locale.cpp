/*
 * Takes the decimal separator from the system locale and keeps only its first character: a
 * surrogate pair stays whole, and an empty separator gives an empty string.
 */
#include "platform/controls/SystemDecimalSeparator.h"
#include "platform/controls/Utf16Text.h"

#include <QLocale>
#include <QString>

namespace tambrix {

std::string ReadSystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    const std::u16string_view units(QStringView(point).utf16(),
                                    static_cast<std::size_t>(point.size()));
    return point.left(static_cast<qsizetype>(FirstCharacterSize(units))).toStdString();
}

} // namespace tambrix
