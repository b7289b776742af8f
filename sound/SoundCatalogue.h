#pragma once

#include "engine/MetronomeState.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrix {

// The two fixed entries of the sound list: the embedded click first, the simple beep last.
inline constexpr std::string_view DefaultSoundEntry = "Alapértelmezett";
inline constexpr std::string_view PcSpeakerEntry = "PC hangszóró";

// The sound folder, relative to ProgramDir, and the ending of the names offered from it.
inline constexpr std::string_view SoundFolderName = "Hangok/";
inline constexpr std::string_view SoundFileExtension = ".wav";

// What the catalogue needs of the sound list (ListBox1). The window implements it; adding an
// entry may throw the platform's list error, which ends the build at that entry.
class SoundListView {
public:
    virtual ~SoundListView() = default;
    virtual void ClearEntries() = 0;
    virtual void AddEntry(const std::string& text) = 0;
    virtual int EntryCount() = 0;
    virtual std::string EntryText(int index) = 0;
    // Sets the highlighted entry (-1: none) without raising the list's click.
    virtual void SetItemIndex(int index) = 0;
};

// Whether `name` ends in ".wav", letter case ignored (ASCII letters only; other bytes exact).
bool HasWavExtension(std::string_view name);

// Whether a folder entry is offered as a sound: its name ends in ".wav" and holds no LF or CR
// (Wav.dat keeps the chosen name as one line, so such a name could not be saved).
bool IsListableSoundName(std::string_view name);

// The names of the entries of `folder` that IsListableSoundName accepts, in the order the
// directory gives them: no sorting, and no filtering of folders, hidden entries or anything else. A
// folder that is missing or cannot be read gives no names; a read error part-way ends the list
// there. Each name is passed to `add` as soon as it is found.
void SearchSoundFolder(const std::string& folder,
                       const std::function<void(const std::string&)>& add);

// Same, collected into a vector.
std::vector<std::string> SoundFolderEntries(const std::string& folder);

// Builds the sound list at start-up: SoundFileName := the folder's search pattern, then the
// list := "Alapértelmezett", every WAV name of ProgramDir + "Hangok/", "PC hangszóró".
void BuildSoundList(MetronomeState& state, SoundListView& list);

// Index of the first entry whose text equals `name` byte for byte, or -1.
int FindEntry(SoundListView& list, const std::string& name);

// Restores the selection by name: highlights the first entry equal to `name`; when none is,
// the highlight is left as it is (none at start-up). Sounds nothing, runs no handler.
void RestoreSelection(SoundListView& list, const std::string& name);

// PcSpeakerSelected := (name is "PC hangszóró").
void ApplySpeakerRule(MetronomeState& state, const std::string& name);

// The path a sound name plays: ProgramDir + "Hangok/" + name, or empty (the embedded click) for
// "Alapértelmezett". The name's bytes are kept as they are, whatever its length or encoding.
std::string SoundPathFor(const std::string& programDir, const std::string& name);

// SoundFileName := SoundPathFor(ProgramDir, name).
void ApplyFileRule(MetronomeState& state, const std::string& name);

// Both rules, in this order: the beat source derived from the selected sound's name.
void DeriveBeatSource(MetronomeState& state, const std::string& name);

} // namespace tambrix
