// Wav.dat on real files in a temporary folder: the exact bytes written, the reader's rules, the
// text codec, and every failure path with the previous file left as it was.
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/Errors.h"
#include "settings/IoErrorCodes.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"
#include "settings/TextCodec.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iconv.h>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

std::string Hex(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string Slurp(const std::string& path) {
    std::error_code notThere;
    if (!fs::is_regular_file(path, notThere))
        return "(no file)";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Printable form of a byte string for failure messages.
std::string Shown(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F)
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

// The window, as far as reading the settings reaches it: records what the reader does, in order.
class FakeView : public SettingsView {
public:
    explicit FakeView(const MetronomeState& state) : state_(state) {}

    std::string FirstListEntryText() override { return "Alapértelmezett"; }
    void SetSoundName(const std::string& text) override {
        steps.push_back("soundNameField");
        soundName = text;
    }
    void SetTempoText(const std::string& text) override {
        steps.push_back("tempoField");
        tempoText = text;
        tempoWhenEdit2 = state_.Tempo;
    }
    void RestoreSelectionByName(const std::string& name) override {
        steps.push_back("Restore");
        restored = name;
        tempoWhenRestored = state_.Tempo;
    }

    std::vector<std::string> steps;
    std::optional<std::string> soundName, tempoText, restored;
    std::int32_t tempoWhenEdit2 = 0, tempoWhenRestored = 0;

private:
    const MetronomeState& state_;
};

// Runs `action`, which must throw EInOutError with `code` and the message `text`.
void ExpectInOutError(const std::function<void()>& action, int code, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no EInOutError, expected code " << code;
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), code);
        EXPECT_STREQ(e.what(), text.c_str());
    }
}

const std::string kDefaultFile =
    Hex({0x41, 0x6C, 0x61, 0x70, 0xE9, 0x72, 0x74, 0x65, 0x6C, 0x6D, 0x65,
         0x7A, 0x65, 0x74, 0x74, 0x0D, 0x0A, 0x39, 0x30, 0x0D, 0x0A});

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.ProgramDir = dir.Folder() + "/";
        InitialTempo(state);
    }

    std::string WavDat() const { return dir.Folder() + "/Wav.dat"; }

    std::vector<std::string> FolderEntries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A write that must fail with `code`/`text` and leave the folder and the previous Wav.dat
    // exactly as they were (no temporary file left behind either).
    void ExpectFailedWriteKeepsFolder(int code, const std::string& text,
                                      const std::string& folder) {
        const auto before = FolderEntries(folder);
        const std::string previous = Slurp(folder + "/Wav.dat");
        ExpectInOutError([&] { WriteSettingsFile("PC hangszóró", state); }, code, text);
        EXPECT_EQ(FolderEntries(folder), before);
        EXPECT_EQ(Slurp(folder + "/Wav.dat"), previous);
    }

    test::TempProgramDir dir;
    MetronomeState state;
    FakeView view{state};
};

// ---------------------------------------------------------------------------------------------
// The text codec

TEST(SettingsCodec, Cp1250TableMatchesTheSystemsConverter) {
    iconv_t cd = ::iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no CP1250 converter to compare with";
    const std::vector<int> undefined = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (std::find(undefined.begin(), undefined.end(), b) != undefined.end()) {
            // No character of its own: the C1 control of the same value.
            EXPECT_EQ(Cp1250ToUnicode(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
        } else {
            char in[1] = {static_cast<char>(b)};
            char out[8] = {};
            char* inPtr = in;
            char* outPtr = out;
            std::size_t inLeft = 1, outLeft = sizeof out;
            ASSERT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
                << std::hex << b;
            EXPECT_EQ(DecodeSettingsLine(byte), std::string(out, outPtr)) << std::hex << b;
        }
        EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(static_cast<std::uint8_t>(b))), b);
        // A line read as Windows-1250 is written back with the same bytes.
        EXPECT_EQ(EncodeSettingsLine(DecodeSettingsLine(byte)), byte) << std::hex << b;
    }
    ::iconv_close(cd);
    EXPECT_EQ(UnicodeToCp1250(U'Ψ'), -1);
}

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

TEST_F(SettingsFileTest, ReplacingKeepsPermissionsAndLinks) {
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0640), 0);
    WriteSettingsFile("PC hangszóró", state);
    struct stat info;
    ASSERT_EQ(::stat(WavDat().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A Wav.dat that links elsewhere stays a link; the file it leads to gets the new content.
    const std::string real = dir.Folder() + "/kept/settings.dat";
    fs::create_directory(dir.Folder() + "/kept");
    Put(real, kDefaultFile);
    fs::remove(WavDat());
    fs::create_symlink("kept/settings.dat", WavDat());
    state.Tempo = 200;
    WriteSettingsFile("Alapértelmezett", state);
    EXPECT_TRUE(fs::is_symlink(WavDat()));
    EXPECT_EQ(Slurp(real), kDefaultFile.substr(0, 17) + "200\r\n");
    EXPECT_EQ(FolderEntries(dir.Folder() + "/kept"), std::vector<std::string>{"settings.dat"});
}

// Only a regular file is ever replaced, also where a link leads: anything else that is there is
// refused as a file that may not be written, and stays what it was.
TEST_F(SettingsFileTest, NothingButARegularFileIsReplaced) {
    const std::string elsewhere = dir.Folder() + "/elsewhere";
    const struct {
        const char* what;
        std::function<bool()> make; // false: cannot be made here
        std::function<bool()> unchanged;
        int code;
        const char* text;
    } cases[] = {
        {"a link to a pipe",
         [&] {
             return ::mkfifo(elsewhere.c_str(), 0644) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_fifo(elsewhere); }, 5, "File access denied"},
        {"a pipe named Wav.dat", [&] { return ::mkfifo(WavDat().c_str(), 0644) == 0; },
         [&] { return fs::is_fifo(WavDat()); }, 5, "File access denied"},
        {"a link to a folder",
         [&] {
             return ::mkdir(elsewhere.c_str(), 0755) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_directory(elsewhere) && fs::is_empty(elsewhere); }, 5,
         "File access denied"},
        // A device node of our own, with the numbers of /dev/null: no real device is at stake.
        {"a link to a character device",
         [&] {
             return ::mknod(elsewhere.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                    ::symlink("elsewhere", WavDat().c_str()) == 0;
         },
         [&] { return fs::is_character_file(elsewhere); }, 5, "File access denied"},
        {"a link to itself", [&] { return ::symlink("Wav.dat", WavDat().c_str()) == 0; },
         [&] { return fs::is_symlink(WavDat()) && fs::read_symlink(WavDat()) == "Wav.dat"; }, 3,
         "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(WavDat());
        fs::remove_all(elsewhere);
        if (!c.make()) {
            std::printf("(%s cannot be made here: %s)\n", c.what, std::strerror(errno));
            continue;
        }
        ExpectFailedWriteKeepsFolder(c.code, c.text, dir.Folder());
        EXPECT_TRUE(c.unchanged());
    }

    // A link to nothing is no obstacle: the first close puts the file in the link's place.
    fs::remove_all(WavDat());
    fs::remove_all(elsewhere);
    fs::create_symlink("nowhere", WavDat());
    WriteSettingsFile("Alapértelmezett", state);
    EXPECT_FALSE(fs::is_symlink(WavDat()));
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

// What a save killed part-way leaves behind, .Wav.dat.<16 hex digits>, goes at the next save;
// nothing else does: not a near name, not a folder, link or pipe of that very name (nor what the
// link leads to), nor the file of a save still under way, which holds it locked.
TEST_F(SettingsFileTest, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
    const std::string folder = dir.Folder() + "/";
    Put(WavDat(), kDefaultFile);
    for (const char* stale : {".Wav.dat.0123456789abcdef", ".Wav.dat.ffffffffffffffff"})
        Put(folder + stale, "PC hangsz\xF3r\xF3\r\n");
    const std::vector<std::string> kept = {
        ".Wav.dat.0123456789ABCDEF",     ".Wav.dat.0123456789abcde",  ".Wav.dat.0123456789abcdef0",
        ".Wav.dat.0123456789abcdeg",     ".wav.dat.0123456789abcdef", "Wav.dat.0123456789abcdef",
        ".Wav.dat.0123456789abcdef.bak", ".Wav.dat..0123456789abcde", ".Wav.dat.0123456789abcdef~"};
    for (const std::string& name : kept)
        Put(folder + name, "x");
    fs::create_directory(folder + ".Wav.dat.1111111111111111");
    Put(folder + "target", "x");
    fs::create_symlink("target", folder + ".Wav.dat.2222222222222222");
    ASSERT_EQ(::mkfifo((folder + ".Wav.dat.3333333333333333").c_str(), 0644), 0);
    const std::string underWay = folder + ".Wav.dat.4444444444444444";
    Put(underWay, "");
    const int held = ::open(underWay.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteSettingsFile("PC hangszóró", state);
    ::close(held);

    std::vector<std::string> expected = kept;
    for (const char* name :
         {"Wav.dat", ".Wav.dat.1111111111111111", "target", ".Wav.dat.2222222222222222",
          ".Wav.dat.3333333333333333", ".Wav.dat.4444444444444444"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Folder()), expected);
    EXPECT_EQ(Slurp(folder + "target"), "x");
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");

    // A failed save removes nothing.
    Put(folder + ".Wav.dat.0123456789abcdef", "x");
    ASSERT_EQ(::chmod(WavDat().c_str(), 0444), 0);
    ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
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

// truncate -s 64M Wav.dat: a single line of zero bytes, read as far as a line may go; the next
// close writes a file of ordinary size.
TEST_F(SettingsFileTest, AHugeFileIsReadOnlyAsFarAsALineMayGo) {
    Put(WavDat(), "");
    ASSERT_EQ(::truncate(WavDat().c_str(), off_t(64) << 20), 0);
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
        {"a pipe, which must not block", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("nowhere", p); }},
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

TEST_F(SettingsFileTest, ReadOnlyWavDatIsNeverReplaced) {
    Put(WavDat(), kDefaultFile);
    // Root passes every permission check; a Wav.dat that nobody may write is left alone all the
    // same, at every close.
    for (mode_t mode : {0444, 0400, 0000}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(WavDat().c_str(), mode), 0);
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
        struct stat info;
        ASSERT_EQ(::stat(WavDat().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
    }
    // Start-up reads it normally.
    ASSERT_EQ(::chmod(WavDat().c_str(), 0444), 0);
    ReadSettingsFile(view, state);
    EXPECT_EQ(view.soundName, "Alapértelmezett");
    // Once it may be written again, the next close succeeds.
    ASSERT_EQ(::chmod(WavDat().c_str(), 0644), 0);
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_EQ(Slurp(WavDat()), "PC hangsz\xF3r\xF3\r\n90\r\n");
}

TEST_F(SettingsFileTest, PermissionDeniedByTheSystem) {
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0200), 0);     // may be written, not read
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0555), 0); // nothing may be created here
    {
        test::Unprivileged user;
        FakeView reader(state);
        ExpectInOutError([&] { ReadSettingsFile(reader, state); }, 5, "File access denied");
        EXPECT_TRUE(reader.steps.empty()); // ended at the opening: soundNameField untouched
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    }
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0700), 0);
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

TEST_F(SettingsFileTest, SomeoneElsesWavDatIsNotReplacedByRenaming) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file and the process different owners";
    // Root's Wav.dat, readable by all, in a folder where everyone may create files: renaming
    // over it would work, overwriting it would not, so it must be refused.
    Put(WavDat(), kDefaultFile);
    ASSERT_EQ(::chmod(WavDat().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.Folder().c_str(), 0777), 0);
    {
        test::Unprivileged user;
        ASSERT_TRUE(user.Switched());
        ExpectFailedWriteKeepsFolder(5, "File access denied", dir.Folder());
    }
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
}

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

// Uses up the process's file descriptors while alive.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0)
            return;
        taken_.push_back(null);
        for (int fd; (fd = ::dup(null)) >= 0;)
            taken_.push_back(fd);
    }
    ~NoFreeDescriptors() {
        for (int fd : taken_)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST_F(SettingsFileTest, TooManyOpenFiles) {
    Put(WavDat(), kDefaultFile);
    FakeView reader(state);
    // The sanitizers' runtime checks an exception's type on first use and needs a descriptor
    // for that: let it see the type once while descriptors are still free.
    EXPECT_EQ(EInOutError(4, "").Code(), 4);
    {
        NoFreeDescriptors none;
        ExpectInOutError([&] { ReadSettingsFile(reader, state); }, 4, "Too many open files");
        ExpectInOutError([&] { WriteSettingsFile("PC hangszóró", state); }, 4,
                         "Too many open files");
    }
    EXPECT_TRUE(reader.steps.empty());
    EXPECT_EQ(Slurp(WavDat()), kDefaultFile);
    EXPECT_EQ(FolderEntries(dir.Folder()), std::vector<std::string>{"Wav.dat"});
}

TEST_F(SettingsFileTest, FailedWriteOfTheContentKeepsThePreviousFile) {
    // The file-size limit makes the write itself fail (EFBIG) part-way: a real failure of the
    // system after the new file has been created.
    Put(WavDat(), kDefaultFile);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectFailedWriteKeepsFolder(223, "File too large", dir.Folder());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(SettingsFileTest, FullDiskKeepsThePreviousFile) {
    const std::string disk = dir.Folder() + "/disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the write failure is covered by the file-size limit test";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    state.ProgramDir = disk + "/";
    state.Tempo = 120;
    WriteSettingsFile("Alapértelmezett", state);
    const std::string previous = Slurp(disk + "/Wav.dat");
    ASSERT_EQ(previous.size(), 22u);

    {
        const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        while (::write(filler, "x", 1) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(filler);
    }
    state.Tempo = 200;
    ExpectFailedWriteKeepsFolder(112, "Disk full", disk);
    EXPECT_EQ(Slurp(disk + "/Wav.dat"), previous);

    // Space again: the next close writes the whole file.
    fs::remove(disk + "/filler");
    WriteSettingsFile("PC hangszóró", state);
    EXPECT_EQ(Slurp(disk + "/Wav.dat"), "PC hangsz\xF3r\xF3\r\n200\r\n");
}

} // namespace
} // namespace tambrix
