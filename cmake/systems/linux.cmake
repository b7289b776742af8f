# Linux: what POSIX gives, what only Linux gives, and the window on Qt 6 Widgets. Tests link the
# system's GoogleTest and are discovered case by case.
set(TAMBRIX_PLATFORM_FOLDERS posix linux qt)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
find_package(Fontconfig REQUIRED)
find_package(GTest REQUIRED)
set(CMAKE_AUTOMOC ON)
