/*
 * Wraps the compiled-in XPM image in a QIcon; QPixmap needs the QApplication first.
 */
#include "platform/controls/qt/ProgramIcon.h"

#include "resources/tambrix_icon.xpm"

#include <QPixmap>

namespace tambrix {

QIcon ProgramIcon() {
    return QIcon(QPixmap(tambrix_icon_xpm));
}

} // namespace tambrix
