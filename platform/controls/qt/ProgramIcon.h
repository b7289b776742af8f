#pragma once

#include <QIcon>

namespace tambrix {

// The program's icon, 32 x 32, compiled into the executable.
QIcon ProgramIcon();

} // namespace tambrix
