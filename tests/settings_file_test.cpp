// Wav.dat on real files in a temporary folder: the exact bytes written, the reader's rules, the
// text codec, and the failures that every system has, with the previous file left as it was.
// What only one system has is in settings_file_posix_test.cpp and settings_file_windows_test.cpp.
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "settings/IoErrorCodes.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"
#include "settings/TextCodec.h"
#include "tests/support/SettingsFixture.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using namespace test;

// ---------------------------------------------------------------------------------------------
// The text codec

TEST(SettingsCodec, LinesFromWindows1250AndUtf8SystemsDecode) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"Alap\xE9rtelmezett", "Alapértelmezett"},
        {"Alapértelmezett", "Alapértelmezett"}, // the same name saved as UTF-8
        {"PC hangsz\xF3r\xF3", "PC hangszóró"},
        {"\x8A\x8C\x8D\x8E\x8F\xA3\xA5\xD5\xDB", "ŠŚŤŽŹŁĄŐŰ"},
        {"\xE9\xC3\xA9", "éĂ©"},        // not all UTF-8: the whole line is 1250
        {"\xED\xA0\x80", "í\xC2\xA0€"}, // an encoded high surrogate is no UTF-8
        {"\xF0\x9F\x98\x80.wav", "\xF0\x9F\x98\x80.wav"},
        {"caf\xED\xB3\xA9.wav", "caf\xE9.wav"}, // an escaped raw byte
        {"plain.wav", "plain.wav"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSettingsLine(c.bytes), c.text) << Shown(c.bytes);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(SettingsFileTest, WritesTheDocumentedBytesAndReadsThemBack) {
    const struct {
        std::string name;
        std::int32_t tempo;
        std::string bytes;
    } cases[] = {
        {"Alapértelmezett", 90, kDefaultFile},
        {"PC hangszóró", 200,
         Hex({0x50, 0x43, 0x20, 0x68, 0x61, 0x6E, 0x67, 0x73, 0x7A, 0xF3, 0x72, 0xF3, 0x0D, 0x0A,
              0x32, 0x30, 0x30, 0x0D, 0x0A})},
        {"Alapértelmezett", 120, kDefaultFile.substr(0, 17) + "120\r\n"},
        {"", -60, "\r\n-60\r\n"},
        {"Edit1", 0, "Edit1\r\n0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.tempo));
        state.Tempo = c.tempo;
        WriteSettingsFile(c.name, state);
        EXPECT_EQ(Slurp(WavDat()), c.bytes) << Shown(Slurp(WavDat()));

        FakeView reader(state);
        ReadSettingsFile(reader, state);
        EXPECT_EQ(reader.soundName, c.name);
        EXPECT_EQ(reader.tempoText, FormatTempo(c.tempo));
        EXPECT_EQ(state.Tempo, c.tempo);
    }
    EXPECT_EQ(FolderEntries(dir.Folder()), std::vector<std::string>{"Wav.dat"});
}

// A name with LF or CR in it must not split line 1: the file stays two lines and the tempo is
// read back as it was written.
TEST_F(SettingsFileTest, LineBreaksInANameAreNeverWritten) {
    const struct {
        std::string name;
        std::string line;
    } cases[] = {
        {"line\nbreak.wav", "linebreak.wav"},
        {"carriage\rreturn.wav", "carriagereturn.wav"},
        {"\r\n120\r\n", "120"},
        {"\n", ""},
    };
    state.Tempo = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.name));
        WriteSettingsFile(c.name, state);
        EXPECT_EQ(Slurp(WavDat()), c.line + "\r\n150\r\n") << Shown(Slurp(WavDat()));

        FakeView reader(state);
        ReadSettingsFile(reader, state);
        EXPECT_EQ(reader.soundName, c.line);
        EXPECT_EQ(state.Tempo, 150);
    }
}

TEST_F(SettingsFileTest, EveryNameRoundTripsWithTheBytesItIsStoredAs) {
    const struct {
        std::string name;
        std::string line; // what the file holds as line 1
    } cases[] = {
        {"wood block.wav", "wood block.wav"},
        {"ütés.wav", "\xFCt\xE9s.wav"}, // Windows-1250 holds it
        {"Ψ ütés.wav", "Ψ ütés.wav"},   // it does not: UTF-8
        {"鼓.wav", "鼓.wav"},
        {"\xF0\x9F\xA5\x81.wav", "\xF0\x9F\xA5\x81.wav"}, // four-byte sequence
        {"Ă©.wav", "Ă©.wav"},                   // its 1250 bytes C3 A9 would read back as "é"
        {"\xC2\x81", "\x81"},                   // U+0081 stands for the byte 81
        {"caf\xE9.wav", "caf\xED\xB3\xA9.wav"}, // not UTF-8: the stray byte is escaped
        {"\xED\xB2\x80", "\xED\xB3\xAD\xED\xB2\xB2\xED\xB2\x80"}, // an encoded surrogate is raw
        {"\xE2\x82", "\xED\xB3\xA2\xED\xB2\x82"},                 // a sequence cut short
        {"\x80\xFF", "\xED\xB2\x80\xED\xB3\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.name));
        WriteSettingsFile(c.name, state);
        const std::string file = Slurp(WavDat());
        EXPECT_EQ(file, c.line + "\r\n90\r\n") << Shown(file);

        FakeView reader(state);
        ReadSettingsFile(reader, state);
        EXPECT_EQ(reader.soundName, c.name) << Shown(reader.soundName.value_or("(none)"));
        EXPECT_EQ(reader.restored, c.name);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(SettingsFileTest, ReaderRulesAndTheSettingsRule) {
    const double startPeriod = PeriodFromTempo(90);
    const std::string longest(MaxSettingsLineBytes, 'n');
    const std::string longestTempo = "1" + std::string(MaxSettingsLineBytes - 1, '0');
    const ParsedTempo overlongTempo = ParseTempo(longestTempo);
    const struct {
        const char* what;
        std::string bytes;
        std::string soundName, tempoText;
        std::int32_t tempo;
        bool tempoError;
        double period;
    } cases[] = {
        {"CR LF", "Alap\xE9rtelmezett\r\n120\r\n", "Alapértelmezett", "120", 120, false, 0.5},
        {"LF only", "Alap\xE9rtelmezett\n120\n", "Alapértelmezett", "120", 120, false, 0.5},
        {"lone CRs dropped", "wo\rod.wav\r\n1\r20\r\n", "wood.wav", "120", 120, false, 0.5},
        {"CR CR LF, CR at the end", "wood.wav\r\r\n120\r", "wood.wav", "120", 120, false, 0.5},
        {"no line end at all", "wood.wav\r\n150", "wood.wav", "150", 150, false,
         PeriodFromTempo(150)},
        {"one line", "wood.wav", "wood.wav", "", 0, true, startPeriod},
        {"one line with its end", "wood.wav\r\n", "wood.wav", "", 0, true, startPeriod},
        {"empty file", "", "", "", 0, true, startPeriod},
        {"three lines", "a\r\n150\r\nthird\r\n", "a", "150", 150, false, PeriodFromTempo(150)},
        {"line 1 as long as a line may be", longest + "\r\n150\r\n", longest, "150", 150, false,
         PeriodFromTempo(150)},
        // A longer line is damage: it is cut at the limit and nothing after it is read.
        {"line 1 a byte too long", longest + "n\r\n150\r\n", longest, "", 0, true, startPeriod},
        {"line 1 of 100,000 bytes", std::string(100000, 'n') + "\r\n150\r\n", longest, "", 0, true,
         startPeriod},
        {"a lone CR past the limit", longest + "\rn\r\n150\r\n", longest, "", 0, true, startPeriod},
        {"line 2 too long", "x\r\n" + longestTempo + "0\r\n", "x", longestTempo,
         overlongTempo.value, true, startPeriod},
        {"120abc", "x\r\n120abc\r\n", "x", "120abc", 120, true, startPeriod},
        {"-60", "x\r\n-60\r\n", "x", "-60", -60, false, -1.0},
        {"0", "x\r\n0\r\n", "x", "0", 0, false, startPeriod},
        {"empty line 2", "x\r\n\r\n", "x", "", 0, true, startPeriod},
        {"UTF-8 file", "PC hangszóró\r\n200\r\n", "PC hangszóró", "200", 200, false,
         PeriodFromTempo(200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(WavDat(), c.bytes);
        MetronomeState fresh;
        fresh.ProgramDir = state.ProgramDir;
        InitialTempo(fresh);
        FakeView reader(fresh);
        ReadSettingsFile(reader, fresh);

        EXPECT_EQ(reader.steps,
                  (std::vector<std::string>{"soundNameField", "tempoField", "Restore"}));
        EXPECT_EQ(reader.soundName, c.soundName);
        EXPECT_EQ(reader.tempoText, c.tempoText);
        EXPECT_EQ(reader.restored, c.soundName);
        EXPECT_EQ(reader.tempoWhenEdit2, 90); // the rule follows the reading
        EXPECT_EQ(reader.tempoWhenRestored, c.tempo);
        EXPECT_EQ(fresh.Tempo, c.tempo);
        EXPECT_EQ(fresh.TempoError != 0, c.tempoError);
        EXPECT_EQ(fresh.BeatPeriod, c.period);
    }
}

// Every code that a failed file access can give has a text of its own.
TEST(SettingsErrors, EveryProducedCodeHasItsOwnText) {
    const struct {
        int err;
        FileStep step;
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, FileStep::Open, 2, "File not found"},
        {ENOENT, FileStep::Create, 3, "Invalid filename"},
        {EMFILE, FileStep::Open, 4, "Too many open files"},
        {EACCES, FileStep::Create, 5, "File access denied"},
        {EIO, FileStep::Open, 23, "Device I/O error"},
        {EXDEV, FileStep::Create, 31, "File operation failed"},
        {EBUSY, FileStep::Create, 32, "File in use"},
        {EINVAL, FileStep::Create, 87, "Invalid argument"},
        {ENOSPC, FileStep::Create, 112, "Disk full"},
        {EFBIG, FileStep::Create, 223, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(int(IoErrorFromErrno(c.err, c.step)), c.code);
        ExpectInOutError([&] { ThrowInOutError(c.err, c.step); }, c.code, c.text);
    }
}

TEST(SettingsLines, ChunkBoundariesChangeNothing) {
    // A CR LF split across two reads, and a lone CR at the end of a read.
    const std::string bytes = "ab\r\ncd\r\r\nignored";
    for (std::size_t chunk = 1; chunk <= bytes.size(); ++chunk) {
        std::size_t offset = 0;
        SettingsLineReader reader(
            [&](char* buffer, std::size_t size) -> ssize_t {
                const std::size_t n = std::min(size, bytes.size() - offset);
                std::copy_n(bytes.data() + offset, n, buffer);
                offset += n;
                return static_cast<ssize_t>(n);
            },
            chunk);
        std::string first, second;
        EXPECT_EQ(reader.NextLine(first), 0);
        EXPECT_EQ(reader.NextLine(second), 0);
        EXPECT_EQ(first, "ab") << chunk;
        EXPECT_EQ(second, "cd") << chunk;
        // Nothing is asked of the source once line 2 has ended (9 bytes in).
        EXPECT_EQ(offset, std::min(bytes.size(), (9 + chunk - 1) / chunk * chunk)) << chunk;
    }
}

// However long a damaged line runs, the reader takes the chunk that holds the limit and no more.
TEST(SettingsLines, AnOverlongLineEndsTheReading) {
    constexpr std::size_t kSize = std::size_t(64) << 20;
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t offset = 0;
    SettingsLineReader reader(
        [&](char* buffer, std::size_t room) -> ssize_t {
            const std::size_t n = std::min(room, kSize - offset);
            std::fill_n(buffer, n, 'x');
            offset += n;
            return static_cast<ssize_t>(n);
        },
        kChunk);
    std::string first, second;
    EXPECT_EQ(reader.NextLine(first), 0);
    EXPECT_EQ(reader.NextLine(second), 0);
    EXPECT_EQ(first, std::string(MaxSettingsLineBytes, 'x'));
    EXPECT_EQ(second, "");
    EXPECT_EQ(offset, kChunk);
}

// A Wav.dat of 64 MiB: a single line of zero bytes, read as far as a line may go; the next
// close writes a file of ordinary size.
TEST_F(SettingsFileTest, AHugeFileIsReadOnlyAsFarAsALineMayGo) {
    Put(WavDat(), "");
    fs::resize_file(WavDat(), std::uintmax_t(64) << 20);
    ReadSettingsFile(view, state);
    EXPECT_EQ(view.soundName, std::string(MaxSettingsLineBytes, '\0'));
    EXPECT_EQ(view.tempoText, "");
    EXPECT_EQ(state.Tempo, 0);

    WriteSettingsFile(*view.soundName, state);
    EXPECT_EQ(Slurp(WavDat()), std::string(MaxSettingsLineBytes, '\0') + "\r\n0\r\n");
}

TEST_F(SettingsFileTest, NoRegularFileReadsAsNoFile) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(WavDat());
        c.make(WavDat());
        MetronomeState fresh;
        fresh.ProgramDir = state.ProgramDir;
        InitialTempo(fresh);
        FakeView reader(fresh);
        ReadSettingsFile(reader, fresh);
        EXPECT_EQ(reader.steps, std::vector<std::string>{"soundNameField"});
        EXPECT_EQ(reader.soundName, "Alapértelmezett");
        EXPECT_EQ(fresh.Tempo, 90);
        EXPECT_EQ(fresh.BeatPeriod, PeriodFromTempo(90));
    }

    // Writing over a folder named Wav.dat fails and leaves the folder alone.
    fs::remove_all(WavDat());
    fs::create_directory(WavDat());
    Put(WavDat() + "/inside", "x");
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    EXPECT_EQ(Slurp(WavDat() + "/inside"), "x");

    // With nothing in the way, the first close creates the file.
    fs::remove_all(WavDat());
    WriteSettingsFile("Alapértelmezett", state);
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(SettingsFileTest, MissingFolderReportsInvalidFilename) {
    Put(dir.Folder() + "/plain", "x");
    for (const char* folder : {"/missing/", "/missing/deeper/", "/plain/"}) {
        SCOPED_TRACE(folder);
        state.ProgramDir = dir.Folder() + folder;
        ExpectInOutError([&] { WriteSettingsFile("Alapértelmezett", state); }, 3,
                         "Invalid filename");
        FakeView reader(state);
        ReadSettingsFile(reader, state); // no file there: the list's first entry
        EXPECT_EQ(reader.soundName, "Alapértelmezett");
    }
    EXPECT_EQ(FolderEntries(dir.Folder()), std::vector<std::string>{"plain"});
}

} // namespace
} // namespace tambrix
