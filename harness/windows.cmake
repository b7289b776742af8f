# The Windows build's helpers, run under Wine beside the program. This one: what the program's
# windows hold (places, states, texts), and a file's read-only attribute. Its arguments come as
# UTF-16.
add_executable(harness_controls_report windows/controls_report.cpp windows/ProgramWindows.h)
target_include_directories(harness_controls_report PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(harness_controls_report PRIVATE -municode)
target_link_libraries(harness_controls_report PRIVATE user32 gdi32 tambrix_warnings)
# What a screen reader is told of the program's window: each control's accessible role, name,
# description and value, read from outside through the system's accessibility interface.
add_executable(harness_accessible_report windows/accessible_report.cpp windows/ProgramWindows.h)
target_include_directories(harness_accessible_report PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(harness_accessible_report PRIVATE -municode)
target_link_libraries(harness_accessible_report PRIVATE oleacc ole32 oleaut32 uuid tambrix_warnings)
