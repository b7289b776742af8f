# On Windows the icon is a resource of the executable ("MAINICON"), which the window class of the
# program's windows carries, and so is its manifest (the display scale's awareness); tambrix links
# this library to get them.
enable_language(RC)
set(tambrix_icon_file ${CMAKE_CURRENT_SOURCE_DIR}/windows/tambrix.ico)
set(tambrix_manifest_file ${CMAKE_CURRENT_SOURCE_DIR}/windows/tambrix.manifest)
configure_file(windows/tambrix.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tambrix.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tambrix.rc
  PROPERTIES OBJECT_DEPENDS "${tambrix_icon_file};${tambrix_manifest_file}")
add_library(tambrix_program_icon INTERFACE)
target_sources(tambrix_program_icon INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/tambrix.rc)
