// Choosing the beat sound in the real window: what start-up restores from Wav.dat, a click in the
// sound list, the Test button, and both during a run on the virtual clock.
#include "audio/WavFile.h"
#include "beats/BeatOutput.h"
#include "beats/SoundCatalogue.h"
#include "engine/MetronomeState.h"
#include "settings/SettingsFile.h"
#include "tests/support/WindowFixture.h"

#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using test::RecordingSound;

const std::string Default(DefaultSoundEntry);
const std::string Speaker(PcSpeakerEntry);

// A beat as the tests compare it: what sounded, and the file's path.
struct Beat {
    // The defaulted equality compares kind and path together, so an expected list must match in
    // order, length and both fields. When a beat sounded is left out; tests that care about time
    // read sound.Readings().
    RecordingSound::Kind kind;
    std::string path;
    bool operator==(const Beat&) const = default;
};
constexpr auto BeepKind = RecordingSound::Kind::Beep;
constexpr auto ImageKind = RecordingSound::Kind::Image;
constexpr auto FileKind = RecordingSound::Kind::File;

// The window on a program folder whose Hangok/ holds tick.wav.
class Selection : public test::WindowTest {
protected:
    static constexpr std::int64_t Second = test::VirtualClock::kNanosPerSecond;

    // The file must exist before the window is built, since its name is expected in the list. One
    // byte is enough, as the tests look at the path that reaches the recorder and not at decoded
    // sound.
    void SetUp() override { dir->Write("Hangok/tick.wav", "x"); }

    // Wav.dat naming `name` at 90 per minute, as the program writes it.
    void SaveChoice(const std::string& name) const {
        // Call this before the window is created, which is when the saved choice is restored. The
        // name is written as given, so a file that does not exist can be saved too.
        MetronomeState saved;
        saved.ProgramDir = dir->Path();
        saved.Tempo = 90;
        WriteSettingsFile(name, saved);
    }

    std::string InHangok(const std::string& name) const { return dir->File("Hangok/" + name); }

    // The user's click on the list entry at `index`.
    void ClickEntry(int index) {
        // The index is set first, so that the handler runs with the new entry already selected.
        form->soundList->SetItemIndex(index);
        form->soundList->OnClick();
    }

    std::vector<Beat> Beats() const {
        std::vector<Beat> beats;
        for (const auto& call : sound.Calls()) {
            // An image call has no path to compare, so the one thing left to check, that an image
            // was handed over, is checked here for every test that uses Beats().
            if (call.kind == ImageKind) {
                EXPECT_NE(call.image, nullptr) << "the click is played from its image";
            }
            beats.push_back({call.kind, call.path});
        }
        return beats;
    }
};

// Each case builds a window from its own Wav.dat, then sounds one beat to show which source the
// restored state leads to. Names match the list by exact case: "TICK.wav" selects nothing (-1),
// yet stays the chosen name and is played as a file.
TEST_F(Selection, StartUpRestoresTheSavedNameAsSelectionAndBeatSource) {
    const struct {
        const char* label;
        const char* saved; // null: no Wav.dat
        int itemIndex;
        bool beep;
        // An empty string differs from null here: a saved empty line gives the path of Hangok/
        // itself and a file beat, while a missing Wav.dat leaves the path empty and gives the
        // image.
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
        // Removing a file that is not there is no error, so this also works in the first case.
        fs::remove(dir->File("Wav.dat"));
        if (c.saved)
            SaveChoice(c.saved);
        // Cleared before Create(), so that the zero count below covers everything the window does
        // while it is built.
        sound.Clear();
        Create();

        ASSERT_EQ(form->soundList->Items().Count(), 3);
        EXPECT_EQ(form->soundList->Items()[1], "tick.wav");
        EXPECT_EQ(form->soundNameField->Text(), c.saved ? c.saved : Default);
        // This is read before the window is shown, because the first showing would turn -1 into 0.
        EXPECT_EQ(form->soundList->ItemIndex(), c.itemIndex);
        EXPECT_EQ(State().BeepSelected, c.beep);
        EXPECT_EQ(State().SoundFileName, c.fileInHangok ? InHangok(c.fileInHangok) : "");
        EXPECT_EQ(sound.Count(), 0u) << "the restore sounds nothing";
        // For the speaker case the file path is set as well, so this beat also shows that
        // BeepSelected wins over SoundFileName.
        SoundOneBeat(State(), sound, 0);
        ASSERT_EQ(sound.Count(), 1u);
        EXPECT_EQ(sound.Calls()[0].kind, c.beat);
        form.reset();
    }
}

TEST_F(Selection, ListClickOnEachKindOfEntryStopsARunClearsTheReadoutAndSoundsIt) {
    fs::create_directory(InHangok("x.wav")); // the beat output gives the fallback sound
    SaveChoice(Speaker);
    Start();

    std::vector<Beat> expected;
    // The expected beats are collected from the entries as they are found, so the test does not
    // depend on their order.
    for (int i = 0; i < form->soundList->Items().Count(); ++i) {
        const std::string entry = form->soundList->Items()[i];
        SCOPED_TRACE(entry);
        // Caption, stop flag and focus are first set to something other than the expected result;
        // otherwise a value left by the previous click would pass the checks.
        form->readout->SetCaption("90,0");
        State().StopRequested = false;
        form->exitButton->SetFocus();
        ClickEntry(i);
        EXPECT_EQ(form->soundNameField->Text(), entry);
        EXPECT_EQ(form->readout->Caption(), "");
        EXPECT_TRUE(State().StopRequested);
        EXPECT_EQ(State().BeepSelected, entry == Speaker);
        EXPECT_EQ(Focused(), "startButton");
        if (entry == Speaker)
            expected.push_back({BeepKind, {}});
        else if (entry == Default)
            expected.push_back({ImageKind, {}});
        else
            expected.push_back({FileKind, InHangok(entry)});
    }
    // Comparing the whole list after the loop also proves that each click sounded exactly once.
    EXPECT_EQ(Beats(), expected);
    EXPECT_FALSE(ReadSoundFile(InHangok("x.wav"))) << "a folder plays the fallback";
}

// The saved name is not in the list, so the highlighted entry and the selected name differ, and
// the sound played tells which of them Test uses.
TEST_F(Selection, TestSoundsTheSelectedNameNotTheHighlightedEntry) {
    SaveChoice("gone.wav");
    Start();
    ASSERT_EQ(form->soundList->ItemIndex(), 0); // the first showing highlights the first entry

    // A wrong path is planted to show that Test builds the path anew from the selected name.
    State().SoundFileName = "stale";
    State().StopRequested = false;
    form->readout->SetCaption("90,0");
    form->testButton->Click();
    EXPECT_EQ(Beats(), (std::vector<Beat>{{FileKind, InHangok("gone.wav")}}));
    EXPECT_EQ(State().SoundFileName, InHangok("gone.wav"));
    // Unlike a list click, Test leaves the stop flag alone, which lets a run continue through it.
    EXPECT_FALSE(State().StopRequested);
    EXPECT_EQ(form->readout->Caption(), "");
    EXPECT_EQ(Focused(), "startButton");

    // Test takes no beep choice of its own: the flag stays as the last list click left it.
    State().BeepSelected = true;
    form->testButton->Click();
    EXPECT_EQ(sound.Calls().back().kind, BeepKind);
    EXPECT_TRUE(State().BeepSelected);
}

TEST_F(Selection, LongAndNonUtf8NamesKeepEveryByteOfThePath) {
    // A program folder deep enough that the sound's path is far past 255 bytes.
    fs::path deep = fs::path(dir->Folder());
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep / "Hangok");
    // The name has 206 bytes, and 0xff occurs nowhere in valid UTF-8, so a conversion to text and
    // back would change it. The six folders add about 366 bytes and "/Hangok/" another 8, which
    // makes some 580 beyond the temporary folder's own path.
    const std::string name = std::string(200, 'n') + "\xe9\xff.wav";
    std::ofstream(deep / "Hangok" / name) << "x";

    // The window is built directly because its program folder is not the fixture's. The closing
    // "/" is needed, as names are appended to that folder.
    form = std::make_unique<MainWindow>(TimeAndEvents{&clock, &pump}, &sound, deep.string() + "/");
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(form->soundList->Items().Count(), 3);
    ASSERT_EQ(form->soundList->Items()[1], name);

    ClickEntry(1);
    const std::string path = deep.string() + "/Hangok/" + name;
    EXPECT_GT(path.size(), 600u);
    EXPECT_EQ(Beats(), (std::vector<Beat>{{FileKind, path}}));
    // The recorded path opens the way to the file on disk, so no byte of it was altered.
    EXPECT_TRUE(fs::is_regular_file(path));
}

// A run at 60 per minute (a beat every second, the coarse wait the first half of it) on the
// virtual clock; the pump's script holds the user's actions.
class SelectionDuringRun : public Selection {
protected:
    void SetUp() override {
        // The base comes first: tick.wav has to be there when Start() builds the list. With no
        // Wav.dat saved, these runs begin with the image sound.
        Selection::SetUp();
        Start();
        form->tempoField->SetText("60");
    }
    // The click returns only when the run has ended, so whatever is to happen during the run, its
    // stop included, must be scheduled on the pump beforehand.
    void Run() { form->startButton->Click(); }
    std::int64_t At(double seconds) const {
        return clock.CounterAt(static_cast<std::int64_t>(seconds * Second));
    }
    std::int64_t Counts(double seconds) const { return clock.CountsIn(seconds); }
    void StopAt(double seconds) {
        // The time counts from the moment of this call, so call it right before Run().
        pump.At(clock.Now() + static_cast<std::int64_t>(seconds * Second),
                [this] { State().StopRequested = true; });
    }
};

TEST_F(SelectionDuringRun, ListClickSoundsAtOnceThenOneMoreBeatInTheNewSoundAndEnds) {
    const std::int64_t start = clock.Now();
    pump.At(start + 2 * Second + Second / 20, [&] { ClickEntry(1); });
    Run();

    const std::string tick = InHangok("tick.wav");
    // Two beats come before the click at 2.05 s. The click sounds the new file itself and requests
    // the stop, and the run then gives one last beat, also in the new file.
    EXPECT_EQ(Beats(), (std::vector<Beat>{
                           {ImageKind, {}}, {ImageKind, {}}, {FileKind, tick}, {FileKind, tick}}));
    const std::vector<std::int64_t> at = sound.Readings();
    const std::int64_t origin = clock.CounterAt(start);
    EXPECT_NEAR(at[2] - origin, At(2.05) - At(0), Counts(0.001))
        << "the test beat sounds at the click";
    EXPECT_NEAR(at[3] - at[1], Counts(1.0), Counts(0.0001)) << "the last beat keeps the beat";
    // Four sounds but three beats: the one made by the click is not counted.
    EXPECT_EQ(State().BeatCount, 3);
    EXPECT_NE(form->readout->Caption(), "");
    EXPECT_EQ(form->soundNameField->Text(), "tick.wav");
}

TEST_F(SelectionDuringRun, TestAddsAnUncountedBeatAndTheRunGoesOn) {
    // The same run without Test gives the readout to compare with.
    StopAt(4.05);
    // Four beats precede the stop at 4.05 s and one more follows it, hence five sounds.
    Run();
    const std::string plainReadout = form->readout->Caption();
    ASSERT_EQ(sound.Count(), 5u);

    sound.Clear();
    // The first run has moved the virtual clock on, so the start is read again.
    const std::int64_t start = clock.Now();
    pump.At(start + 2 * Second + Second / 20, [&] { form->testButton->Click(); });
    StopAt(4.05);
    Run();

    const std::vector<std::int64_t> at = sound.Readings();
    ASSERT_EQ(at.size(), 6u);
    EXPECT_NEAR(at[2] - clock.CounterAt(start), At(2.05) - At(0), Counts(0.001))
        << "the test beat sounds at the press";
    // Index 2 is the Test sound, so it is skipped, and beat 3 is measured from beat 1: at[3] -
    // at[1] is one second, as if Test had not been pressed.
    for (std::size_t beat : {1u, 3u, 4u, 5u})
        EXPECT_NEAR(at[beat] - at[beat == 3 ? 1 : beat - 1], Counts(1.0), Counts(0.0001)) << beat;
    EXPECT_EQ(State().BeatCount, 5);
    // The press clears the readout, so an equal text at the end shows that the run wrote it again,
    // unaffected by the extra sound.
    EXPECT_EQ(form->readout->Caption(), plainReadout);
    EXPECT_EQ(Focused(), "startButton");
}

} // namespace
} // namespace tambrix
