# The desktop's view of the installed program, beside the program folder in the user's data folder
# (the install prefix): the desktop entry in applications/, the icon in the hicolor theme at the
# usual sizes and the AppStream metadata in metainfo/, each named for the program's id.
set(tambrix_app_id org.example.tambrix)

# The icon at each size, scaled from the program's own with ImageMagick: whole multiples repeat
# its pixels, the other sizes average them.
find_program(TAMBRIX_CONVERT convert REQUIRED)
set(icon_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/apps)
  set(icon_file ${icon_dir}/${tambrix_app_id}.png)
  add_custom_command(OUTPUT ${icon_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${TAMBRIX_CONVERT} ${CMAKE_CURRENT_SOURCE_DIR}/tambrix_icon.xpm -scale ${size}x${size}
            -strip -define png:exclude-chunks=date,time ${icon_file}
    DEPENDS tambrix_icon.xpm VERBATIM)
  list(APPEND icon_files ${icon_file})
  install(FILES ${icon_file} DESTINATION icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tambrix_icons ALL DEPENDS ${icon_files})

configure_file(linux/tambrix.metainfo.xml.in ${tambrix_app_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${tambrix_app_id}.metainfo.xml DESTINATION metainfo)

# The entry names the program by its installed path, which only the install knows.
install(CODE "
  set(tambrix_app_id ${tambrix_app_id})
  set(tambrix_program ${TAMBRIX_PROGRAM_FOLDER}/tambrix)
  set(tambrix_entry_template \"${CMAKE_CURRENT_SOURCE_DIR}/linux/tambrix.desktop.in\")
  set(tambrix_entry \"${CMAKE_CURRENT_BINARY_DIR}/${tambrix_app_id}.desktop\")")
install(SCRIPT linux/install_desktop_entry.cmake)
