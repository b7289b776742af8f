// Fuzz target for reading Wav.dat: any bytes must read without a crash, by the same rules however
// the input arrives, and every name read must be written back and read again unchanged.
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/Errors.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"
#include "settings/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace tambrix;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "settings reader fuzz: %s\n", what);
        std::abort();
    }
}

// The reader's rules written out the plain way, to compare with: a line holds at most
// `maxLineBytes` bytes before its line end (a dropped CR counts), and nothing after an overlong
// line's limit is read.
SettingsLines ReferenceSplit(std::string_view bytes, std::size_t maxLineBytes) {
    std::string lines[2];
    int line = 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < bytes.size() && line < 2; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            i += c == '\r' ? 1 : 0;
            ++line;
            taken = 0;
            continue;
        }
        if (++taken > maxLineBytes)
            break;
        if (c != '\r')
            lines[line].push_back(c);
    }
    return {lines[0], lines[1]};
}

class RecordingView : public SettingsView {
public:
    std::string FirstListEntryText() override { return "Alapértelmezett"; }
    void SetSoundName(const std::string& text) override { soundName = text; }
    void SetTempoText(const std::string& text) override { tempoText = text; }
    void RestoreSelectionByName(const std::string& name) override { restored = name; }
    std::string soundName, tempoText, restored;
};

std::string g_folder; // ends in '/'

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void CheckCodec(const std::string& line) {
    const std::string text = DecodeSettingsLine(line);
    Check(DecodeSettingsLine(EncodeSettingsLine(text)) == text, "decoded line does not round-trip");
    Check(DecodeSettingsLine(EncodeSettingsLine(line)) == line, "raw bytes do not round-trip");
    // No lead byte of a multi-byte sequence: the line can only be Windows-1250, and is written
    // back byte for byte.
    const bool noLeadByte = std::none_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xC2 && b <= 0xF4;
    });
    if (noLeadByte)
        Check(EncodeSettingsLine(text) == line, "a Windows-1250 line is not written back as read");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tambrix-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    g_folder = pattern + "/";
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The split, whole and in pieces of 1 to 17 bytes; the pieces also with a line limit of 1 to
    // 64 bytes, so that short inputs reach it too.
    const SettingsLines expected = ReferenceSplit(bytes, MaxSettingsLineBytes);
    const SettingsLines whole = SplitSettingsLines(bytes);
    Check(whole.first == expected.first && whole.second == expected.second, "split differs");
    Check(expected.first.size() <= MaxSettingsLineBytes &&
              expected.second.size() <= MaxSettingsLineBytes,
          "a line longer than the limit");
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 17;
    for (const std::size_t limit :
         {MaxSettingsLineBytes, size < 2 ? std::size_t(1) : 1 + std::size_t(data[1] % 64)}) {
        std::size_t offset = 0;
        SettingsLineReader reader(
            [&](char* buffer, std::size_t room) -> ssize_t {
                const std::size_t n = std::min(room, bytes.size() - offset);
                std::memcpy(buffer, bytes.data() + offset, n);
                offset += n;
                return static_cast<ssize_t>(n);
            },
            chunk, limit);
        std::string first, second;
        Check(reader.NextLine(first) == 0 && reader.NextLine(second) == 0, "read failed");
        const SettingsLines limited = ReferenceSplit(bytes, limit);
        Check(first == limited.first && second == limited.second, "chunked split differs");
        // Reading stops within a chunk of the limit, whatever follows.
        Check(offset <= 2 * (limit + 2) + chunk, "read further than two lines may go");
    }

    CheckCodec(expected.first);
    CheckCodec(expected.second);

    // The whole reader on a real file, then a close's write and the next start's read.
    MetronomeState state;
    state.ProgramDir = g_folder;
    InitialTempo(state);
    const std::string path = SettingsFilePath(state);
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Check(file != nullptr, "cannot create the file");
        Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "short write");
        Check(std::fclose(file) == 0, "close failed");
    }
    RecordingView view;
    ReadSettingsFile(view, state);
    Check(view.soundName == DecodeSettingsLine(expected.first), "the sound name differs");
    Check(view.tempoText == DecodeSettingsLine(expected.second), "the tempo text differs");
    Check(view.restored == view.soundName, "restored another name");
    const ParsedTempo parsed = ParseTempo(view.tempoText);
    Check(state.Tempo == parsed.value && state.TempoError == parsed.errorPosition,
          "settings rule not applied");

    WriteSettingsFile(view.soundName, state);
    RecordingView again;
    MetronomeState next;
    next.ProgramDir = g_folder;
    InitialTempo(next);
    ReadSettingsFile(again, next);
    Check(again.soundName == view.soundName, "the name changed on its way through the file");
    Check(again.tempoText == FormatTempo(state.Tempo),
          "the tempo changed on its way through the file");
    Check(next.Tempo == state.Tempo, "the tempo reads back differently");
    return 0;
}
