# The desktop entry and the icon, in the program folder; the entry names the installed paths.
install(FILES tambrix_icon.xpm DESTINATION . RENAME tambrix.xpm)
install(CODE "
  file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/tambrix.desktop\" desktop_entry)
  string(REPLACE \"Exec=tambrix\" \"Exec=\${CMAKE_INSTALL_PREFIX}/tambrix\" desktop_entry \"\${desktop_entry}\")
  string(REPLACE \"Icon=tambrix\" \"Icon=\${CMAKE_INSTALL_PREFIX}/tambrix.xpm\" desktop_entry \"\${desktop_entry}\")
  file(WRITE \"\${CMAKE_INSTALL_PREFIX}/tambrix.desktop\" \"\${desktop_entry}\")
  message(STATUS \"Installing: \${CMAKE_INSTALL_PREFIX}/tambrix.desktop\")
")
