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

// Whether `name` ends in ".wav", letter case ignored (ASCII letters only; other bytes exact).
bool HasWavExtension(std::string_view name);

// Whether a folder entry is offered as a sound: its name ends in ".wav" and holds no LF or CR
// (Wav.dat keeps the chosen name as one line, so such a name could not be saved).
bool IsListableSoundName(std::string_view name);

// The names of the entries of `folder` that IsListableSoundName accepts, in the order the folder
// search gives them (SearchFolder: name order, letter case ignored), with no filtering of folders,
// hidden entries or anything else. A folder that is missing or cannot be read gives no names; a
// read error part-way ends the list with the names read until then.
void SearchSoundFolder(const std::string& folder,
                       const std::function<void(const std::string&)>& add);

// Same, collected into a vector.
std::vector<std::string> SoundFolderEntries(const std::string& folder);

// Builds the sound list at start-up: SoundFileName becomes the folder's search pattern, then
// `addEntry` receives "Alapértelmezett", every WAV name of ProgramDir + "Hangok/" as the folder
// search gives it, and "PC hangszóró". An exception of `addEntry` ends the build at that entry.
void BuildSoundList(MetronomeState& state, const std::function<void(const std::string&)>& addEntry);

// BeepSelected becomes whether `name` is "PC hangszóró".
void BeepFromSoundName(MetronomeState& state, const std::string& name);

// The path a sound name plays: ProgramDir + "Hangok/" + name, or empty (the embedded click) for
// "Alapértelmezett". The name's bytes are kept as they are, whatever its length or encoding.
std::string SoundPathFor(const std::string& programDir, const std::string& name);

// SoundFileName becomes SoundPathFor(ProgramDir, name).
void SoundFileFromSoundName(MetronomeState& state, const std::string& name);

// Both, in this order: the beat source derived from the selected sound's name.
void DeriveBeatSource(MetronomeState& state, const std::string& name);

} // namespace tambrix
