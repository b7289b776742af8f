# Windows, under Wine: special files and locales for the tests, the tests' main with no window
# library, the file calls' and the wide text's own cases, the main window on Win32's controls and
# the end-to-end test of tambrix.exe.
target_sources(${target} PRIVATE
  support/windows/Environment.cpp
  support/windows/LocaleNames.cpp
  support/windows/SpecialFiles.cpp)

add_library(tambrix_test_support STATIC support/WindowlessTestMain.cpp)
target_link_libraries(tambrix_test_support PUBLIC tambrix_test_fixtures PRIVATE tambrix_warnings)

# Under Wine each start of a program costs a good part of a second: one test per executable, which
# runs all its cases at once, rather than one start for each case. CTest runs it through the
# toolchain's emulator (Wine), inside the run's Wine session.
function(tambrix_register_test test_name label)
  add_test(NAME ${test_name} COMMAND ${test_name})
  set_tests_properties(${test_name} PROPERTIES LABELS wine TIMEOUT 300 FIXTURES_REQUIRED wine)
endfunction()

# One Wine session for the whole run (support/wine_session.sh says why).
add_test(NAME wine_session_start COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_session.sh start)
add_test(NAME wine_session_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_session.sh stop)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

tambrix_test(settings_file_windows_test tambrix_test_support)
tambrix_test(wide_text_test tambrix_test_support)
# The main window on Win32's controls. It needs a display (under Wine an X display, DISPLAY) and
# skips its cases without one.
tambrix_test(win32_window_test tambrix_test_support tambrix_ui)
add_subdirectory(e2e/windows)
