// The sound catalogue: the list's entries from the sound folder, and the shipped sounds. Choosing
// a sound in the window is tested in selection_test.
#include "audio/WavFile.h"
#include "beats/SoundCatalogue.h"
#include "engine/MetronomeState.h"
#include "platform/core/FolderSearch.h"
#include "platform/core/ProgramDir.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

const std::string Default(DefaultSoundEntry);
const std::string Speaker(PcSpeakerEntry);

// A program folder whose Hangok/ can be made and filled.
class ProgramFolder : public test::TempProgramDir {
public:
    std::string Dir() const { return Path(); }
    fs::path Hangok() const { return File("Hangok"); }
    std::string HangokPath() const { return File("Hangok/"); }
    void MakeHangok() const { fs::create_directory(Hangok()); }
    // False where the system cannot hold the name.
    bool AddFile(const std::string& name) const { return test::MakeFile(HangokPath() + name); }
};

// The entries BuildSoundList gives for a program folder.
std::vector<std::string> Built(MetronomeState& state) {
    std::vector<std::string> entries;
    BuildSoundList(state, [&entries](const std::string& entry) { entries.push_back(entry); });
    return entries;
}

std::vector<std::string> Listed(const std::vector<std::string>& files) {
    std::vector<std::string> list{Default};
    list.insert(list.end(), files.begin(), files.end());
    list.push_back(Speaker);
    return list;
}

TEST(SoundList, FolderMissingOrNotAFolderGivesTheTwoFixedEntries) {
    enum Setup { Missing, Empty, RegularFile, Fifo, OnlyOtherNames };
    for (const Setup setup : {Missing, Empty, RegularFile, Fifo, OnlyOtherNames}) {
        SCOPED_TRACE(setup);
        ProgramFolder program;
        const fs::path hangok = program.Hangok();
        switch (setup) {
        case Missing:
            break;
        case Empty:
            program.MakeHangok();
            break;
        case RegularFile:
            std::ofstream(hangok) << "not a folder";
            break;
        case Fifo:
            if (!test::MakePipe(program.File("Hangok")))
                continue; // no pipes at a path on this system
            break;
        case OnlyOtherNames:
            program.MakeHangok();
            for (const char* name : {"a.wave", "b.wa", "wav", "c.wav.txt", "d.mp3",
                                     "line\nbreak.wav", "carriage\rreturn.wav", "\n.wav"})
                program.AddFile(name);
            break;
        }
        MetronomeState state;
        state.ProgramDir = program.Dir();
        EXPECT_EQ(Built(state), Listed({}));
        EXPECT_EQ(state.SoundFileName, program.Dir() + "Hangok/*.wav");
    }
}

TEST(SoundList, EveryWavEntryUnfilteredInTheFolderSearchsOrder) {
    ProgramFolder program;
    program.MakeHangok();
    for (const char* name : {"b.wav", "UPPER.WAV", ".wav", "a.wav", "Mixed.Wav", ".hidden.wav"})
        ASSERT_TRUE(program.AddFile(name)) << name;
    // A name that is no valid text on this system is listed as it is, last (its bytes are not
    // ASCII), where the file system holds it (Wine's on Linux does not).
    const bool undecodable = program.AddFile(test::UndecodableName());
    fs::create_directory(program.Hangok() / "x.wav");
    const bool linked = test::MakeLink("a.wav", program.HangokPath() + "link.wav");
    for (const char* other : {"readme.txt", "y.wavx", "sub"})
        program.AddFile(other);

    std::vector<std::string> expected = {".hidden.wav", ".wav", "a.wav", "b.wav"};
    if (linked)
        expected.push_back("link.wav");
    expected.insert(expected.end(), {"Mixed.Wav", "UPPER.WAV", "x.wav" /* a folder */});
    if (undecodable)
        expected.push_back(test::UndecodableName());
    MetronomeState state;
    state.ProgramDir = program.Dir();
    EXPECT_EQ(Built(state), Listed(expected));
    EXPECT_EQ(SoundFolderEntries(program.Hangok().string()), expected);
    // The name as listed opens its file.
    if (undecodable) {
        EXPECT_TRUE(ReadSoundFile(program.HangokPath() + test::UndecodableName()));
    } else {
        std::printf("(%s cannot be made here)\n", "a file of a name that is no valid text");
    }
}

// Name order with letter case ignored, as the file system of the folder search keeps names: ASCII
// letters compare as upper case, every other byte by its value, and names that differ only in the
// case of ASCII letters by their raw bytes. Created in a mixed order, so that no directory's own
// order (hash or newest first) can pass for it.
TEST(SoundList, TheFolderSearchGivesNamesInNameOrderLetterCaseIgnored) {
    const std::vector<std::string> ordered = {
        "a b.wav",     "A.wav",     "a.wav",     "a1.wav",    "ab.wav",
        "a_b.wav",     "s0208.wav", "S1109.wav", "s1828.wav", "Zebra.wav",
        "[.wav",       "_x.wav",    "`.wav",     "~.wav",     "\xc3\x89.wav" /* É */,
        "\xc3\xa9.wav" /* é */};
    const std::size_t creation[] = {7, 2, 14, 0, 11, 5, 9, 15, 3, 12, 1, 8, 4, 13, 6, 10};
    ProgramFolder program;
    program.MakeHangok();
    // Where letter case makes no other name (a.wav and A.wav, é and É), the later of a pair is
    // the earlier made again: it is not there.
    std::vector<bool> made(ordered.size());
    for (const std::size_t i : creation)
        made[i] = program.AddFile(ordered[i]);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (made[i])
            expected.push_back(ordered[i]);
    if (test::NamesDifferingInCaseCoexist()) {
        EXPECT_EQ(expected.size(), ordered.size());
    }
    EXPECT_EQ(SoundFolderEntries(program.HangokPath()), expected);
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(FolderSearchPrecedes(ordered[i], ordered[i + 1])) << ordered[i];
        EXPECT_FALSE(FolderSearchPrecedes(ordered[i + 1], ordered[i])) << ordered[i];
        EXPECT_FALSE(FolderSearchPrecedes(ordered[i], ordered[i])) << ordered[i];
    }
}

TEST(SoundList, AFailedAddEndsTheBuildAndKeepsThePattern) {
    ProgramFolder program;
    program.MakeHangok();
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        program.AddFile(name);
    MetronomeState state;
    state.ProgramDir = program.Dir();
    std::vector<std::string> entries;
    const auto refuseTheThird = [&entries](const std::string& entry) {
        if (entries.size() == 2)
            throw std::runtime_error("Unable to insert a line");
        entries.push_back(entry);
    };
    EXPECT_THROW(BuildSoundList(state, refuseTheThird), std::runtime_error);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(state.SoundFileName, program.Dir() + "Hangok/*.wav");
}

TEST(SoundList, WavEndingIgnoresLetterCaseOfAsciiOnly) {
    const struct {
        const char* name;
        bool matches;
    } cases[] = {{"a.wav", true}, {"a.WAV", true},        {"a.wAv", true},      {".wav", true},
                 {"wav", false},  {"a.wav ", false},      {"a.wav.bak", false}, {"a_wav", false},
                 {"", false},     {"a.w\xc3\x81v", false}};
    for (const auto& c : cases)
        EXPECT_EQ(HasWavExtension(c.name), c.matches) << c.name;
}

TEST(ShippedSounds, LaidOutBesideTheProgramShortAndPlayable) {
    const fs::path source = fs::path(TAMBRIX_SOURCE_DIR) / "resources/Hangok";
    // Tests run from <build>/tests/; the program is <build>/tambrix with <build>/Hangok/.
    const fs::path built = fs::path(ProgramDir()).parent_path().parent_path() / "Hangok";
    const std::vector<std::string> names = SoundFolderEntries(source.string());
    EXPECT_EQ(names, (std::vector<std::string>{"Cintanyer.wav", "Fablokk.wav", "Kolomp.wav",
                                               "Perem.wav"}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto bytes = ReadSoundFile((built / name).string());
        ASSERT_TRUE(bytes) << "not laid out in " << built;
        EXPECT_EQ(bytes, ReadSoundFile((source / name).string()));
        EXPECT_LT(bytes->size(), 50u * 1024);
        const auto sound = DecodeWav(*bytes);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->rate, 44100);
        EXPECT_LT(sound->Frames(), static_cast<std::size_t>(sound->rate / 4));
        // A beat is heard at its time: the loudest sample comes within the first 5 ms.
        const auto peak =
            std::max_element(sound->samples.begin(), sound->samples.end(),
                             [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_LT(peak - sound->samples.begin(), sound->rate / 200);
        EXPECT_GT(std::abs(*peak), 0.5f);
    }
}

} // namespace
} // namespace tambrix
