# Run by cmake --install: writes the desktop entry with the installed program's path on its Exec
# line, then installs it into applications/. Given tambrix_app_id, tambrix_program (the
# executable's path under the prefix), tambrix_entry_template and tambrix_entry (where to write it).

# The path as one quoted argument: within the quotes ", `, $ and \ take a backslash, and % is
# doubled so that it is no field code.
set(quoted "${CMAKE_INSTALL_PREFIX}/${tambrix_program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
# The key's value is itself an escaped string, whose backslashes are doubled once more.
string(REPLACE "\\" "\\\\" tambrix_exec "\"${quoted}\"")

configure_file("${tambrix_entry_template}" "${tambrix_entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/applications" TYPE FILE FILES "${tambrix_entry}")
