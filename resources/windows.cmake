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

# The program folder that ships, package/Tambrix: the stripped tambrix.exe, SDL2.dll, Hangok/ and
# OLVASSEL.txt. The zip (scripts/windows.sh) and the installer hold exactly this folder, which is
# made afresh whenever one of its files changes, so that nothing stale ships in it.
set(package_folder ${PROJECT_BINARY_DIR}/package/Tambrix)
set(package_outputs ${package_folder}/tambrix.exe ${package_folder}/SDL2.dll
                    ${package_folder}/OLVASSEL.txt)
set(hangok_names)
foreach(hangok_source ${hangok_sources})
  get_filename_component(hangok_name ${hangok_source} NAME)
  list(APPEND hangok_names ${hangok_name})
  list(APPEND package_outputs ${package_folder}/Hangok/${hangok_name})
endforeach()
add_custom_command(OUTPUT ${package_outputs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_folder}/Hangok
  # The shipped program carries no debug information: the build keeps it in its own copy.
  COMMAND ${CMAKE_STRIP} -o ${package_folder}/tambrix.exe $<TARGET_FILE:tambrix>
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:SDL2::SDL2> ${package_folder}/SDL2.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${hangok_sources} ${package_folder}/Hangok/
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/windows/OLVASSEL.txt
          -DOUT=${package_folder}/OLVASSEL.txt -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/notepad_text.cmake
  DEPENDS tambrix $<TARGET_FILE:tambrix> $<TARGET_FILE:SDL2::SDL2> ${hangok_sources}
          windows/OLVASSEL.txt windows/notepad_text.cmake
  COMMENT "Laying out the shipped program folder package/Tambrix" VERBATIM)
add_custom_target(tambrix_package ALL DEPENDS ${package_outputs})

# The per-user installer, made by wixl (Debian's wixl, of msitools) from windows/tambrix.wxs and
# the shipped folder; msibuild (msitools) then marks its strings as Windows-1250, the code page they
# are written in (wixl leaves the database's code page neutral, which Windows reads in the
# machine's own). The sounds of Hangok/ reach the installer through an include that lists
# them, made here from the same list that lays them out.
find_program(TAMBRIX_WIXL wixl)
find_program(TAMBRIX_MSIBUILD msibuild)
set(hangok_files "")
foreach(hangok_name ${hangok_names})
  string(APPEND hangok_files
    "  <File Id=\"Hangok_${hangok_name}\" Name=\"${hangok_name}\" Source=\"$(var.ProgramFolder)/Hangok/${hangok_name}\"/>\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/hangok_files.wxi CONTENT
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n${hangok_files}</Include>\n")

# tambrix_msi(OUTPUT VERSION TARGET): builds the installer of the shipped folder as product
# version VERSION into OUTPUT, as the target TARGET of the default build. Without wixl there is no
# installer.
function(tambrix_msi output version target)
  if(NOT TAMBRIX_WIXL OR NOT TAMBRIX_MSIBUILD)
    return()
  endif()
  set(sources ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows)
  set(package ${PROJECT_BINARY_DIR}/package/Tambrix)
  # wixl finds a file's source by a path relative to the .wxs.
  file(RELATIVE_PATH package_from_sources ${sources} ${package})
  # The folder is remade as a whole, so its tambrix.exe is as new as its newest file.
  add_custom_command(OUTPUT ${output}
    COMMAND ${TAMBRIX_WIXL} --arch x64 -D Version=${version} -D ProgramFolder=${package_from_sources}
            -I ${PROJECT_BINARY_DIR}/resources
            -o ${output} ${sources}/tambrix.wxs
    COMMAND ${TAMBRIX_MSIBUILD} ${output} -i ${sources}/codepage.idt
    DEPENDS ${sources}/tambrix.wxs ${sources}/tambrix.ico ${sources}/codepage.idt ${PROJECT_BINARY_DIR}/resources/hangok_files.wxi
            ${package}/tambrix.exe tambrix_package
    COMMENT "Building the installer ${output} (version ${version})" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

if(TAMBRIX_WIXL AND TAMBRIX_MSIBUILD)
  tambrix_msi(${PROJECT_BINARY_DIR}/Tambrix.msi ${PROJECT_VERSION} tambrix_msi)
else()
  message(WARNING "wixl or msibuild was not found: no Tambrix.msi (scripts/windows.sh installs both)")
endif()
