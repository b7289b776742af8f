/*
 * Offers the sounds a beat can use and turns the chosen name into the beat source. BuildSoundList
 * hands the caller the list entries one at a time, with the matching folder names between two
 * fixed ones. DeriveBeatSource later takes the selected name and sets BeepSelected and
 * SoundFileName in the shared MetronomeState, replacing the search pattern that BuildSoundList
 * left there.
 */
#include "beats/SoundCatalogue.h"

#include "platform/core/FolderSearch.h"

namespace tambrix {

namespace {

// The size counts bytes: 15 letters, with "é" taking two, make 16.
static_assert(DefaultSoundEntry.size() == 16, "\"Alapértelmezett\" must be UTF-8 in the source");
static_assert(PcSpeakerEntry.size() == 14, "\"PC hangszóró\" must be UTF-8 in the source");

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool HasWavExtension(std::string_view name) {
    // Without this check the subtraction below would wrap around for a name shorter than the
    // extension, and substr would throw.
    if (name.size() < SoundFileExtension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - SoundFileExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // Only the name's side is lowered, so SoundFileExtension itself must stay in lower case.
        if (AsciiLower(tail[i]) != SoundFileExtension[i])
            return false;
    }
    return true;
}

bool IsListableSoundName(std::string_view name) {
    return HasWavExtension(name) && name.find_first_of("\r\n") == std::string_view::npos;
}

void SearchSoundFolder(const std::string& folder,
                       const std::function<void(const std::string&)>& add) {
    SearchFolder(folder, IsListableSoundName, add);
}

std::vector<std::string> SoundFolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    SearchSoundFolder(folder, [&names](const std::string& name) { names.push_back(name); });
    return names;
}

void BuildSoundList(MetronomeState& state,
                    const std::function<void(const std::string&)>& addEntry) {
    // ProgramDir must already end in a slash, since nothing is put between the two parts.
    const std::string folder = state.ProgramDir + std::string(SoundFolderName);
    // Until the beat source is derived later in start-up, the file name holds the search
    // pattern; a start-up that fails before then leaves it there (a beat is the fallback sound).
    state.SoundFileName = folder + "*" + std::string(SoundFileExtension);
    addEntry(std::string(DefaultSoundEntry));
    SearchSoundFolder(folder, addEntry);
    addEntry(std::string(PcSpeakerEntry));
}

void BeepFromSoundName(MetronomeState& state, const std::string& name) {
    state.BeepSelected = (name == PcSpeakerEntry);
}

std::string SoundPathFor(const std::string& programDir, const std::string& name) {
    if (name == DefaultSoundEntry)
        return {};
    return programDir + std::string(SoundFolderName) + name;
}

void SoundFileFromSoundName(MetronomeState& state, const std::string& name) {
    state.SoundFileName = SoundPathFor(state.ProgramDir, name);
}

void DeriveBeatSource(MetronomeState& state, const std::string& name) {
    BeepFromSoundName(state, name);
    SoundFileFromSoundName(state, name);
}

} // namespace tambrix
