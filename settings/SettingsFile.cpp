#include "settings/SettingsFile.h"

#include "engine/Tempo.h"
#include "settings/SettingsFileAccess.h"
#include "settings/TextCodec.h"

namespace tambrix {
namespace {

// A name holding LF or CR would split line 1 and make the next start read the wrong tempo: those
// bytes are left out, as the reader drops a lone CR.
std::string WithoutLineBreaks(const std::string& name) {
    std::string kept;
    kept.reserve(name.size());
    for (const char c : name)
        if (c != '\n' && c != '\r')
            kept.push_back(c);
    return kept;
}

} // namespace

std::string SettingsFilePath(const MetronomeState& state) {
    return state.ProgramDir + std::string(SettingsFileName);
}

void ReadSettingsFile(SettingsView& view, MetronomeState& state) {
    const std::unique_ptr<SettingsFileReading> file = OpenSettingsFile(SettingsFilePath(state));
    if (!file) {
        view.SetSoundName(view.FirstListEntryText());
        return;
    }

    const std::string name = DecodeSettingsLine(file->NextLine());
    view.SetSoundName(name);

    const std::string tempoText = DecodeSettingsLine(file->NextLine());
    view.SetTempoText(tempoText);

    file->Close();

    TempoFromSettings(state, tempoText);
    view.RestoreSelectionByName(name);
}

void WriteSettingsFile(const std::string& name, const MetronomeState& state) {
    ReplaceSettingsFile(SettingsFilePath(state), EncodeSettingsLine(WithoutLineBreaks(name)) +
                                                     "\r\n" + FormatTempo(state.Tempo) + "\r\n");
}

} // namespace tambrix
