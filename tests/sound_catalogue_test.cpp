#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "platform/BeatSound.h"
#include "platform/WavFile.h"
#include "sound/BeatOutput.h"
#include "sound/EmbeddedClick.h"
#include "sound/SoundCatalogue.h"
#include "sound/SoundSelection.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;

const std::string Default(DefaultSoundEntry);
const std::string Speaker(PcSpeakerEntry);

// A program folder of its own in the system's temporary folder, removed afterwards.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = (fs::temp_directory_path() / "tambrix-catalogue-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        EXPECT_FALSE(dir_.empty());
    }
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Dir() const { return dir_.string() + "/"; }
    fs::path Hangok() const { return dir_ / "Hangok"; }
    void MakeHangok() const { fs::create_directory(Hangok()); }
    void AddFile(const std::string& name) const { std::ofstream(Hangok() / name) << "x"; }

private:
    fs::path dir_;
};

using test::RecordingSound;

// A beat as the tests compare it: what sounded, and the file's path.
struct Beat {
    RecordingSound::Kind kind;
    std::string path;
    bool operator==(const Beat&) const = default;
};
constexpr auto BeepKind = RecordingSound::Kind::Beep;
constexpr auto ImageKind = RecordingSound::Kind::Image;
constexpr auto FileKind = RecordingSound::Kind::File;

std::vector<Beat> Beats(const RecordingSound& sound) {
    std::vector<Beat> beats;
    for (const auto& call : sound.Calls()) {
        if (call.kind == ImageKind) {
            EXPECT_NE(call.image, nullptr) << "the click is played from the located image";
        }
        beats.push_back({call.kind, call.path});
    }
    return beats;
}

// The window as the catalogue and the selection see it: the list, Edit1, Label2, the focus,
// the Test button and the beat output. `trace` records each step in order.
class FakeWindow : public SoundListView, public SelectionView, public RunHooks {
public:
    explicit FakeWindow(MetronomeState& state) : state_(state) {}

    void ClearEntries() override {
        entries.clear();
        itemIndex = -1;
    }
    void AddEntry(const std::string& text) override { entries.push_back(text); }
    int EntryCount() override { return static_cast<int>(entries.size()); }
    std::string EntryText(int index) override {
        return entries.at(static_cast<std::size_t>(index));
    }
    void SetItemIndex(int index) override { itemIndex = index; }

    std::string SelectedEntryText() override { return EntryText(itemIndex); }
    std::string SoundName() override { return edit1; }
    void SetSoundName(const std::string& name) override {
        trace.push_back("Edit1=" + name);
        edit1 = name;
    }
    void ClearReadout() override {
        trace.push_back("Label2 cleared");
        label2.clear();
    }
    void ClickTestButton() override {
        trace.push_back("Test clicked");
        TsztClick(state_, *this);
    }
    void FocusStartButton() override {
        trace.push_back("focus Start");
        focus = "Button1";
    }
    void SoundOneBeat() override {
        trace.push_back(state_.StopRequested ? "beat (stop requested)" : "beat");
        tambrix::SoundOneBeat(state_, sound, clock ? clock->Counter() : 0);
    }

    // The run's side: the tempo field, the readout, the focus and the run's beats.
    std::string TempoText() override { return tempoText; }
    void SetReadout(const std::string& text) override { label2 = text; }
    void FocusStopButton() override { focus = "StopButton"; }
    void SoundOneBeat(std::int64_t beatReading) override {
        tambrix::SoundOneBeat(state_, sound, beatReading);
    }

    // Start-up's part of the choice: build, read the saved name (or take the first entry when
    // there is no settings file), restore, derive the beat source.
    void StartUp(const std::string* savedName) {
        LocateDefaultSound(state_);
        BuildSoundList(state_, *this);
        if (savedName) {
            edit1 = *savedName;
            RestoreSelection(*this, edit1);
        } else {
            edit1 = EntryText(0);
        }
        DeriveBeatSource(state_, edit1);
    }

    std::vector<std::string> entries;
    int itemIndex = -1;
    std::string edit1 = "Edit1";
    std::string label2 = "Tény:";
    std::string focus;
    std::vector<std::string> trace;
    RecordingSound sound;
    Clock* clock = nullptr;
    std::string tempoText = "60";

private:
    MetronomeState& state_;
};

std::vector<std::string> Listed(const std::vector<std::string>& files) {
    std::vector<std::string> list{Default};
    list.insert(list.end(), files.begin(), files.end());
    list.push_back(Speaker);
    return list;
}

// The names of a folder in the order the directory itself gives them.
std::vector<std::string> RawOrder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A program folder whose Hangok/ holds tick.wav, with a state and a window that use it.
struct TickFolder {
    TickFolder() {
        program.MakeHangok();
        program.AddFile("tick.wav");
        state.ProgramDir = program.Dir();
    }
    ProgramFolder program;
    MetronomeState state;
    FakeWindow window{state};
};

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
            ASSERT_EQ(mkfifo(hangok.c_str(), 0600), 0);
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
        FakeWindow window(state);
        window.entries = {"stale entry"};
        BuildSoundList(state, window);
        EXPECT_EQ(window.entries, Listed({}));
        EXPECT_EQ(state.SoundFileName, program.Dir() + "Hangok/*.wav");
    }
}

TEST(SoundList, EveryWavEntryInTheDirectorysOwnOrderUnfiltered) {
    ProgramFolder program;
    program.MakeHangok();
    // Created out of alphabetical order; the list must follow the directory, not sort it.
    const std::set<std::string> wavNames{
        "b.wav", "a.wav", "UPPER.WAV", "Mixed.Wav", ".hidden.wav", ".wav", "\xff\xfe bad utf8.wav",
        "x.wav" /* a folder */};
    for (const std::string& name : wavNames) {
        if (name == "x.wav")
            fs::create_directory(program.Hangok() / name);
        else
            program.AddFile(name);
    }
    for (const char* other : {"readme.txt", "y.wavx", "sub"})
        program.AddFile(other);
    fs::create_symlink("a.wav", program.Hangok() / "link.wav");

    std::vector<std::string> expected;
    for (const std::string& name : RawOrder(program.Hangok())) {
        if (wavNames.count(name) || name == "link.wav")
            expected.push_back(name);
    }
    ASSERT_EQ(expected.size(), wavNames.size() + 1);

    MetronomeState state;
    state.ProgramDir = program.Dir();
    FakeWindow window(state);
    BuildSoundList(state, window);
    EXPECT_EQ(window.entries, Listed(expected));
    EXPECT_EQ(SoundFolderEntries(program.Hangok().string()), expected);
}

TEST(SoundList, AFailedAddEndsTheBuildAndKeepsThePattern) {
    struct RefusingList : FakeWindow {
        using FakeWindow::FakeWindow;
        void AddEntry(const std::string& text) override {
            if (entries.size() == 2)
                throw std::runtime_error("Unable to insert a line");
            FakeWindow::AddEntry(text);
        }
    };
    ProgramFolder program;
    program.MakeHangok();
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        program.AddFile(name);
    MetronomeState state;
    state.ProgramDir = program.Dir();
    RefusingList list(state);
    EXPECT_THROW(BuildSoundList(state, list), std::runtime_error);
    EXPECT_EQ(list.entries.size(), 2u);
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

// Start-up with a folder holding tick.wav and a settings file naming `saved` (null: no file).
TEST(StartUpChoice, SavedNameGivesSelectionAndBeatSource) {
    const std::string other = "tick.wav";
    const struct {
        const char* label;
        const char* saved;
        int itemIndex;
        bool speaker;
        const char* fileInHangok; // null: SoundFileName empty
        RecordingSound::Kind beat;
    } cases[] = {
        {"no settings file", nullptr, -1, false, nullptr, ImageKind},
        {"default", "Alapértelmezett", 0, false, nullptr, ImageKind},
        {"listed file", "tick.wav", 1, false, "tick.wav", FileKind},
        {"speaker", "PC hangszóró", 2, true, "PC hangszóró", BeepKind},
        {"speaker, other case", "PC Hangszóró", -1, false, "PC Hangszóró", FileKind},
        {"listed file, other case", "TICK.wav", -1, false, "TICK.wav", FileKind},
        {"empty line", "", -1, false, "", FileKind},
        {"removed file", "gone.wav", -1, false, "gone.wav", FileKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramFolder program;
        program.MakeHangok();
        program.AddFile(other);
        MetronomeState state;
        state.ProgramDir = program.Dir();
        FakeWindow window(state);
        const std::string saved = c.saved ? c.saved : "";
        window.StartUp(c.saved ? &saved : nullptr);

        EXPECT_EQ(window.entries, Listed({other}));
        EXPECT_EQ(window.edit1, c.saved ? saved : Default);
        EXPECT_EQ(window.itemIndex, c.itemIndex);
        EXPECT_EQ(state.PcSpeakerSelected, c.speaker);
        EXPECT_EQ(state.SoundFileName,
                  c.fileInHangok ? program.Dir() + "Hangok/" + c.fileInHangok : "");
        tambrix::SoundOneBeat(state, window.sound, 0);
        ASSERT_EQ(window.sound.Count(), 1u);
        EXPECT_EQ(window.sound.Calls()[0].kind, c.beat);
        EXPECT_TRUE(window.trace.empty()) << "the restore sounds nothing and runs no handler";
    }
}

TEST(Selection, ListClickRunsItsStepsAndTestInOrder) {
    TickFolder folder;
    auto& [program, state, window] = folder;
    window.StartUp(nullptr);

    window.itemIndex = 1;
    ListboxClick(state, window);
    const std::vector<std::string> steps{"Label2 cleared", "Edit1=tick.wav",        "Test clicked",
                                         "Label2 cleared", "beat (stop requested)", "focus Start"};
    EXPECT_EQ(window.trace, steps);
    EXPECT_TRUE(state.StopRequested);
    EXPECT_EQ(window.label2, "");
    EXPECT_EQ(window.focus, "Button1");
    EXPECT_EQ(Beats(window.sound),
              (std::vector<Beat>{{FileKind, program.Dir() + "Hangok/tick.wav"}}));
}

TEST(Selection, ListClickOnEachKindOfEntrySoundsIt) {
    TickFolder folder;
    auto& [program, state, window] = folder;
    fs::create_directory(program.Hangok() / "x.wav"); // the beat output gives the fallback sound
    const std::string saved = Speaker;
    window.StartUp(&saved);

    std::vector<Beat> expected;
    for (int i = 0; i < window.EntryCount(); ++i) {
        const std::string entry = window.entries[static_cast<std::size_t>(i)];
        SCOPED_TRACE(entry);
        window.itemIndex = i;
        window.label2 = "90,0";
        ListboxClick(state, window);
        EXPECT_EQ(window.edit1, entry);
        EXPECT_EQ(window.label2, "");
        EXPECT_EQ(state.PcSpeakerSelected, entry == Speaker);
        if (entry == Speaker)
            expected.push_back({BeepKind, {}});
        else if (entry == Default)
            expected.push_back({ImageKind, {}});
        else
            expected.push_back({FileKind, program.Dir() + "Hangok/" + entry});
    }
    EXPECT_EQ(Beats(window.sound), expected);
    EXPECT_FALSE(ReadSoundFile(program.Dir() + "Hangok/x.wav")) << "a folder plays the fallback";
}

TEST(Selection, TestSoundsTheSelectedNameNotTheHighlightedEntry) {
    TickFolder folder;
    auto& [program, state, window] = folder;
    const std::string saved = "gone.wav";
    window.StartUp(&saved);
    window.itemIndex = 0; // the window's first showing highlights the first entry

    state.SoundFileName = "stale";
    TsztClick(state, window);
    EXPECT_EQ(Beats(window.sound),
              (std::vector<Beat>{{FileKind, program.Dir() + "Hangok/gone.wav"}}));
    EXPECT_EQ(state.SoundFileName, program.Dir() + "Hangok/gone.wav");
    EXPECT_FALSE(state.StopRequested);
    EXPECT_EQ(window.trace, (std::vector<std::string>{"Label2 cleared", "beat", "focus Start"}));

    // Test applies no speaker rule: the flag stays as the last list click left it.
    state.PcSpeakerSelected = true;
    TsztClick(state, window);
    EXPECT_EQ(window.sound.Calls().back().kind, BeepKind);
    EXPECT_TRUE(state.PcSpeakerSelected);
}

TEST(Selection, LongAndNonUtf8NamesKeepEveryByteOfThePath) {
    ProgramFolder program;
    // A program folder deep enough that the sound's path is far past 255 bytes.
    fs::path deep = fs::path(program.Dir());
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep / "Hangok");
    const std::string name = std::string(200, 'n') + "\xe9\xff.wav";
    std::ofstream(deep / "Hangok" / name) << "x";

    MetronomeState state;
    state.ProgramDir = deep.string() + "/";
    FakeWindow window(state);
    window.StartUp(nullptr);
    ASSERT_EQ(window.entries, Listed({name}));

    window.itemIndex = 1;
    ListboxClick(state, window);
    const std::string path = state.ProgramDir + "Hangok/" + name;
    EXPECT_GT(path.size(), 600u);
    EXPECT_EQ(Beats(window.sound), (std::vector<Beat>{{FileKind, path}}));
    EXPECT_TRUE(fs::is_regular_file(path));
}

// A run at 60 per minute (a beat every second, the coarse wait the first half of it) on the
// virtual clock, with a folder holding tick.wav; `script` schedules the user's actions.
class SelectionDuringRun : public ::testing::Test, public TickFolder {
protected:
    static constexpr std::int64_t Second = test::VirtualClock::kNanosPerSecond;

    void SetUp() override {
        window.StartUp(nullptr);
        window.clock = &clock;
    }
    void Run() { RunBeats(state, seams, window); }
    std::int64_t At(double seconds) const {
        return clock.CounterAt(static_cast<std::int64_t>(seconds * Second));
    }
    std::int64_t Counts(double seconds) const { return clock.CountsIn(seconds); }

    test::VirtualClock clock{10'000};
    test::ScriptedPump pump{clock};
    Seams seams{&clock, &pump, &window.sound};
};

TEST_F(SelectionDuringRun, ListClickSoundsAtOnceThenOneMoreBeatInTheNewSoundAndEnds) {
    pump.At(2 * Second + Second / 20, [&] {
        window.itemIndex = 1;
        ListboxClick(state, window);
    });
    Run();

    const std::string tick = program.Dir() + "Hangok/tick.wav";
    EXPECT_EQ(
        Beats(window.sound),
        (std::vector<Beat>{{ImageKind, {}}, {ImageKind, {}}, {FileKind, tick}, {FileKind, tick}}));
    const std::vector<std::int64_t> at = window.sound.Readings();
    EXPECT_NEAR(at[2], At(2.05), Counts(0.001)) << "the test beat sounds at the click";
    EXPECT_NEAR(at[3] - at[1], Counts(1.0), Counts(0.0001)) << "the last beat keeps the beat";
    EXPECT_EQ(state.BeatCount, 3);
    EXPECT_NE(window.label2, "");
    EXPECT_EQ(window.edit1, "tick.wav");
}

TEST_F(SelectionDuringRun, TestAddsAnUncountedBeatAndTheRunGoesOn) {
    const auto stopAt = [&](double seconds) {
        pump.At(static_cast<std::int64_t>(seconds * Second), [&] { state.StopRequested = true; });
    };
    // The same run without Test gives the readout to compare with.
    stopAt(4.05);
    Run();
    const std::string plainReadout = window.label2;
    ASSERT_EQ(window.sound.Count(), 5u);

    window.sound.Clear();
    clock = test::VirtualClock{10'000};
    pump.At(2 * Second + Second / 20, [&] { window.ClickTestButton(); });
    stopAt(4.05);
    Run();

    const std::vector<std::int64_t> at = window.sound.Readings();
    ASSERT_EQ(at.size(), 6u);
    EXPECT_NEAR(at[2], At(2.05), Counts(0.001)) << "the test beat sounds at the press";
    for (std::size_t beat : {1u, 3u, 4u, 5u})
        EXPECT_NEAR(at[beat] - at[beat == 3 ? 1 : beat - 1], Counts(1.0), Counts(0.0001)) << beat;
    EXPECT_EQ(state.BeatCount, 5);
    EXPECT_EQ(window.label2, plainReadout);
    EXPECT_EQ(window.focus, "Button1");
}

TEST(ShippedSounds, LaidOutBesideTheProgramShortAndPlayable) {
    const fs::path source = fs::path(__FILE__).parent_path().parent_path() / "resources/Hangok";
    // Tests run from <build>/tests/; the program is <build>/tambrix with <build>/Hangok/.
    const fs::path built =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "Hangok";
    const std::vector<std::string> names = SoundFolderEntries(source.string());
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto bytes = ReadSoundFile((built / name).string());
        ASSERT_TRUE(bytes) << "not laid out in " << built;
        EXPECT_EQ(bytes, ReadSoundFile((source / name).string()));
        EXPECT_LT(bytes->size(), 50u * 1024);
        const auto sound = DecodeWav(*bytes);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_TRUE(sound->rate == 44100 || sound->rate == 48000);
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
