# Linux: what POSIX gives, what only Linux gives, and the window on Qt 6 Widgets. Tests link the
# system's GoogleTest and are discovered case by case.
set(TAMBRIX_PLATFORM_FOLDERS posix linux qt)
# Installed per user under the data folder that is the prefix (~/.local/share): the program folder
# is tambrix/ there, beside the desktop's own folders (resources/linux.cmake).
set(TAMBRIX_PROGRAM_FOLDER tambrix)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
find_package(Fontconfig REQUIRED)
find_package(GTest REQUIRED)
set(CMAKE_AUTOMOC ON)
