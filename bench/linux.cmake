# The poll's last stretch: how often a stretch of each length comes late, and why.
tambrix_tool(bench stretch_choice tambrix_engine)
# Resident memory while many long sounds are chosen: the sound cache's bound.
tambrix_tool(bench sound_cache tambrix_audio)
# Start-up: the probe that times a window onto the screen, and its two yardsticks.
tambrix_tool(bench startup_frame Qt6::Gui)
tambrix_tool(bench plain_window Qt6::Widgets)
tambrix_tool(bench bare_window Qt6::Widgets)
# A run of the real window: its recording against its beat log.
tambrix_tool(bench window_beat_analysis)
# A key to its sound: the first beat in a recording.
tambrix_tool(bench first_onset)
