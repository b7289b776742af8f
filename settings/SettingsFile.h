#pragma once

#include "engine/MetronomeState.h"

#include <string>
#include <string_view>

namespace tambrix {

// What reading the settings needs of the main window; the window implements it on its controls.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    // The text of the sound list's first entry.
    virtual std::string FirstListEntryText() = 0;
    // Shows `text` as the chosen sound's name.
    virtual void SetSoundName(const std::string& text) = 0;
    // Shows `text` as the tempo; the tempo's change handler runs when the text really changes.
    virtual void SetTempoText(const std::string& text) = 0;
    // Selects the first list entry whose text equals `name` byte for byte (none when no entry
    // does), without raising the list's click.
    virtual void RestoreSelectionByName(const std::string& name) = 0;
};

inline constexpr std::string_view SettingsFileName = "Wav.dat";

// ProgramDir + "Wav.dat".
std::string SettingsFilePath(const MetronomeState& state);

// Reads Wav.dat at start-up, in this order: when ProgramDir + "Wav.dat" is no regular file,
// the sound name becomes the list's first entry and nothing else happens. Otherwise the file is
// opened, the sound name becomes line 1 and the tempo text line 2 (each read no further than
// SettingsLineReader's limit, so a damaged file of any size costs a bounded read), the file is
// closed, the tempo is taken from line 2 (TempoFromSettings) and the selection is restored by
// line 1. A failure throws EInOutError and ends the reading at that step; the file is closed in
// every case.
void ReadSettingsFile(SettingsView& view, MetronomeState& state);

// Writes Wav.dat at a close: `name` without any LF or CR in it (the file stays two lines), CR LF,
// FormatTempo(Tempo), CR LF. The new content goes to a
// fresh file in the same folder, is flushed to disk and then renamed over Wav.dat, so a failure
// at any point leaves the previous Wav.dat exactly as it was (and no temporary file behind). A
// Wav.dat that nobody may write (no write permission bit set; on Windows the read-only
// attribute) is never replaced, whoever runs the program. A failure throws EInOutError
// (SettingsFileAccess.h holds the file access of each system).
void WriteSettingsFile(const std::string& name, const MetronomeState& state);

} // namespace tambrix
