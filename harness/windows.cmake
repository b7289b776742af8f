# The Windows build's one helper, run under Wine beside the program: what the program's windows
# hold (places, states, texts), and a file's read-only attribute. Its arguments come as UTF-16.
add_executable(harness_controls_report windows/controls_report.cpp)
target_link_options(harness_controls_report PRIVATE -municode)
target_link_libraries(harness_controls_report PRIVATE user32 gdi32 tambrix_warnings)
