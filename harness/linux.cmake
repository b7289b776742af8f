# The program driven on X with the desktop's own tools.
find_package(X11 REQUIRED)

# Reads the tempo readout off a screenshot, rendered by the window's own label.
tambrix_tool(harness read_readout tambrix_controls)
# Times pop-up windows (the list's hint) from the X events.
tambrix_tool(harness popup_times X11::X11)
# Closes a window as a window manager's close box does.
tambrix_tool(harness close_window X11::X11)
# Counts the beats in a recording of the output.
tambrix_tool(harness recording_onsets)
