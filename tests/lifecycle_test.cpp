// The whole window from start-up to the end of the program: what StartUp and Showing leave
// behind for each kind of Wav.dat, typing into the tempo field, ending a run, and every way of
// closing, idle and during a run, with the settings written once and their failures reported.
// This level proves what the whole window leaves behind (texts, focus, Wav.dat); the spinner's
// first write is proved on its own in controls_test and in the showing order in layout_test, the
// beat-exact end of a run in beat_loop_test, and the program's own end in program_e2e.
#include "beats/EmbeddedClick.h"
#include "beats/SoundCatalogue.h"
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/controls/Application.h"
#include "platform/controls/Locale.h"
#include "platform/controls/TerminationSignals.h"
#include "tests/support/ErrorBoxes.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/WindowFixture.h"
#include "ui/MainWindow.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tambrix {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// Wav.dat's bytes: Windows-1250 text, CR LF after each line.
std::string WavDat(const std::string& line1, const std::string& line2) {
    return line1 + "\r\n" + line2 + "\r\n";
}
const std::string kDefaultName = "Alap\xE9rtelmezett"; // as Wav.dat stores it
const std::string kSpeakerName = "PC hangsz\xF3r\xF3";

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class Lifecycle : public test::WindowTest {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override {
        form.reset();
        EXPECT_FALSE(runaway) << "a run went on for a minute of virtual time";
    }

    // A new program folder and a state as at the program's start; no window yet.
    void Fresh() {
        form.reset();
        dir = std::make_unique<test::TempProgramDir>();
        Application::ClearTerminate();
        sound.Clear();
        // A run that nothing stops is ended, so that the fault shows as a failure, not a hang.
        const std::int64_t limit = clock.Now() + 60 * kSecond;
        pump.OnEveryPass([this, limit] {
            if (clock.Now() > limit) {
                runaway = true;
                State().StopRequested = true;
            }
        });
    }

    // Counts the close queries, each one run in full.
    void CountCloseQueries() {
        auto query = form->OnCloseQuery;
        form->OnCloseQuery = [this, query](bool& canClose) {
            ++closeQueries;
            query(canClose);
        };
    }

    std::string SelectedEntry() const {
        const int index = form->soundList->ItemIndex();
        return index < 0 ? "<none>" : form->soundList->Items()[index];
    }

    // The readout of a run that kept the tempo `whole` exactly.
    static std::string Readout(const char* whole) { return whole + DecimalSeparator() + "0"; }

    // Every beat sounded the embedded click.
    void ExpectOnlyClicks() const {
        for (const auto& call : sound.Calls()) {
            EXPECT_EQ(call.kind, test::RecordingSound::Kind::Image);
            EXPECT_EQ(call.image, EmbeddedClickImage().data());
        }
    }

    int closeQueries = 0;
    bool runaway = false;
    // Every error box is closed and recorded, so that an unexpected one fails a test instead
    // of waiting for a click.
    test::ErrorBoxCloser boxes;
};

// --- start-up -------------------------------------------------------------------------------

TEST_F(Lifecycle, StartUpSettlesTextsSelectionAndFocusBeforeTheWindowAppears) {
    // "*" stands for the folder's last WAV file, which is listed at index 3.
    struct Case {
        const char* what;
        const char* line1; // nullptr: no Wav.dat
        const char* line2;
        const char* soundName;
        const char* tempoText;
        const char* selected;
        const char* soundFile; // relative to the program's folder; "" is the embedded click
        bool speaker;
        bool reselectsFirst; // Showing selects the first entry by way of the second
    };
    const Case cases[] = {
        {"no Wav.dat", nullptr, nullptr, "Alapértelmezett", "90", "Alapértelmezett", "", false,
         true},
        {"a listed WAV file", "*", "150", "*", "150", "*", "Hangok/*", false, false},
        {"the embedded click", kDefaultName.c_str(), "90", "Alapértelmezett", "90",
         "Alapértelmezett", "", false, true},
        {"a name no longer listed", "regi.wav", "200", "regi.wav", "200", "Alapértelmezett",
         "Hangok/regi.wav", false, true},
        {"the beep at 120", kSpeakerName.c_str(), "120", "PC hangszóró", "120", "PC hangszóró",
         "Hangok/PC hangszóró", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (const char* name : {"elso.wav", "masodik.wav", "harmadik.wav"})
            dir->Write(std::string("Hangok/") + name, "RIFF");
        const std::string lastWav = SoundFolderEntries(dir->File("Hangok/")).back();
        const auto resolve = [&](const std::string& text) {
            const auto star = text.find('*');
            return star == std::string::npos ? text : text.substr(0, star) + lastWav;
        };
        if (c.line1)
            dir->Write("Wav.dat", WavDat(resolve(c.line1), c.line2));
        const std::string before = dir->Read("Wav.dat");

        Create();
        EXPECT_TRUE(State().StartingUp);
        std::vector<std::string> fieldChanges;
        std::vector<int> rows;
        const auto change = form->tempoField->OnChange;
        form->tempoField->OnChange = [&] {
            fieldChanges.push_back(form->tempoField->Text());
            change();
        };
        QObject::connect(form->soundList, &QListWidget::currentRowChanged,
                         [&](int row) { rows.push_back(row); });
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

        EXPECT_EQ(form->soundNameField->Text(), resolve(c.soundName));
        EXPECT_EQ(form->tempoField->Text(), c.tempoText);
        // The spinner wrote its 20 while the window was being shown; Showing put the tempo back.
        EXPECT_EQ(fieldChanges, (std::vector<std::string>{"20", c.tempoText}));
        EXPECT_EQ(SelectedEntry(), resolve(c.selected));
        EXPECT_EQ(rows, (c.reselectsFirst ? std::vector<int>{1, 0} : std::vector<int>{}));
        EXPECT_EQ(Focused(), "testButton");
        EXPECT_EQ(form->readout->Caption(), "");
        EXPECT_EQ(form->BorderIcons(), TForm::biSystemMenu | TForm::biMinimize);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

        EXPECT_FALSE(State().StartingUp);
        EXPECT_TRUE(State().StopRequested);
        EXPECT_EQ(State().Tempo, std::stoi(c.tempoText));
        EXPECT_EQ(State().BeatPeriod, PeriodFromTempo(State().Tempo));
        EXPECT_EQ(State().BeepSelected, c.speaker);
        const std::string soundFile = resolve(c.soundFile);
        EXPECT_EQ(State().SoundFileName, soundFile.empty() ? "" : dir->File(soundFile));
        EXPECT_EQ(State().ClickImage, EmbeddedClickImage().data());
        // Start-up sounds nothing and leaves Wav.dat as it was.
        EXPECT_EQ(sound.Count(), 0u);
        EXPECT_EQ(dir->Read("Wav.dat"), before);
        EXPECT_FALSE(Application::Terminated());
        EXPECT_TRUE(boxes.Texts().empty());
        form.reset(); // before the recorders above go
    }
}

TEST_F(Lifecycle, AWavDatThatCannotBeReadIsReportedAndTheWindowStartsUsable) {
    // Writable but not readable: the opening fails. Root reads anything, so the window is
    // created as an unprivileged user, who needs to reach into the folder.
    dir->Write("Wav.dat", WavDat(kSpeakerName, "200"));
    ASSERT_EQ(::chmod(dir->File("Wav.dat").c_str(), 0200), 0);
    ASSERT_EQ(::chmod(dir->Path().c_str(), 0755), 0);
    {
        test::Unprivileged user;
        if (!user.Usable())
            GTEST_SKIP() << "cannot drop root's privileges to make the read fail";
        Create();
    }
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"File access denied."});
    EXPECT_EQ(boxes.Icons(), std::vector<QMessageBox::Icon>{QMessageBox::Critical});
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // StartUp ended at the opening: the field's initial text "Edit1", the start tempo, the folder's
    // search pattern as the beat source.
    EXPECT_EQ(form->soundNameField->Text(), "Edit1");
    EXPECT_EQ(form->tempoField->Text(), "90");
    EXPECT_EQ(State().Tempo, 90);
    EXPECT_FALSE(State().BeepSelected);
    EXPECT_EQ(State().SoundFileName, dir->File("Hangok/*.wav"));
    EXPECT_EQ(SelectedEntry(), "Alapértelmezett");
    EXPECT_EQ(Focused(), "testButton");
    EXPECT_EQ(form->readout->Caption(), "");
    EXPECT_FALSE(State().StartingUp);

    // The window works. A Start sounds the search pattern (the sound service's fallback
    // sound); Test takes the name from soundNameField again.
    pump.At(clock.Now() + 200'000'000,
            [&] { QTest::mouseClick(form->stopButton, Qt::LeftButton); });
    QTest::mouseClick(form->startButton, Qt::LeftButton);
    QTest::mouseClick(form->testButton, Qt::LeftButton);
    ASSERT_EQ(sound.Count(), 2u);
    for (const auto& call : sound.Calls())
        EXPECT_EQ(call.kind, test::RecordingSound::Kind::File);
    EXPECT_EQ(sound.Calls()[0].path, dir->File("Hangok/*.wav"));
    EXPECT_EQ(sound.Calls()[1].path, dir->File("Hangok/Edit1"));
    EXPECT_EQ(form->readout->Caption(), "");
    EXPECT_EQ(Focused(), "startButton");

    // A close saves what soundNameField shows.
    QTest::mouseClick(form->exitButton, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(Application::Terminated());
    EXPECT_EQ(dir->Read("Wav.dat"), WavDat("Edit1", "90"));
    EXPECT_EQ(ModeOf(dir->File("Wav.dat")), 0200u);
}

// --- the tempo field and the end of a run ---------------------------------------------------

TEST_F(Lifecycle, TypingIntoTheTempoFieldMovesTheFocusToStartAndLeavesTheTempoAlone) {
    struct Case {
        Qt::Key key;
        const char* text;
    };
    const Case cases[] = {{Qt::Key_1, "1"}, {Qt::Key_Backspace, ""}, {Qt::Key_A, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fresh();
        Start();
        form->readout->SetCaption(Readout("90")); // a previous run's readout
        State().StopRequested = false;
        const double period = State().BeatPeriod;
        form->tempoField->SetFocus(); // from the program: the whole text is selected
        QTest::keyClick(form->tempoField, c.key);

        EXPECT_EQ(form->tempoField->Text(), c.text);
        EXPECT_EQ(Focused(), "startButton");
        EXPECT_EQ(form->readout->Caption(), "");
        EXPECT_TRUE(State().StopRequested);
        EXPECT_EQ(State().Tempo, 90);
        EXPECT_EQ(State().BeatPeriod, period);

        // The next key goes to Start, not into the field: a digit there does nothing.
        QTest::keyClick(form->focusWidget(), Qt::Key_5);
        EXPECT_EQ(form->tempoField->Text(), c.text);
        EXPECT_EQ(sound.Count(), 0u);
        EXPECT_TRUE(boxes.Texts().empty());
        form.reset();
    }
}

TEST_F(Lifecycle, StopOrTheSpinnerEndsARunAfterItsBeatAndTheReadoutShowsTheTempoKept) {
    // 60 per minute: a beat every second, the coarse wait in the first half of each interval,
    // the poll in the second.
    struct Case {
        const char* what;
        std::int64_t at; // after the first beat, at 1 s
        std::function<void(MainWindow&)> action;
        std::size_t beats;
        const char* focus;
        const char* field;
    };
    const Case cases[] = {
        {"Stop in the coarse wait", kSecond + 200'000'000,
         [](MainWindow& f) { QTest::mouseClick(f.stopButton, Qt::LeftButton); }, 2, "exitButton",
         "60"},
        {"Stop in the poll", kSecond + 700'000'000,
         [](MainWindow& f) { QTest::mouseClick(f.stopButton, Qt::LeftButton); }, 3, "exitButton",
         "60"},
        {"the spinner in the coarse wait", kSecond + 200'000'000,
         [](MainWindow& f) { QTest::mouseClick(f.tempoSpinner->UpButton(), Qt::LeftButton); }, 2,
         "startButton", "70"},
        {"the spinner in the poll", kSecond + 700'000'000,
         [](MainWindow& f) { QTest::mouseClick(f.tempoSpinner->UpButton(), Qt::LeftButton); }, 3,
         "startButton", "70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        dir->Write("Wav.dat", WavDat(kDefaultName, "60"));
        Start();
        const std::int64_t runStart = clock.Now();
        std::string readoutAtAction = "<not run>";
        pump.At(runStart + c.at, [&] {
            c.action(*form);
            readoutAtAction = form->readout->Caption();
        });
        QTest::mouseClick(form->startButton, Qt::LeftButton);

        EXPECT_EQ(sound.Count(), c.beats);
        EXPECT_EQ(State().BeatCount, static_cast<std::int32_t>(c.beats));
        EXPECT_EQ(readoutAtAction, "");
        EXPECT_EQ(form->readout->Caption(), Readout("60"));
        EXPECT_EQ(Focused(), c.focus);
        EXPECT_EQ(form->tempoField->Text(), c.field);
        EXPECT_EQ(State().Tempo, 60); // a new tempo takes effect at the next Start
        ExpectOnlyClicks();
        EXPECT_EQ(pump.Pending(), 0u);
        EXPECT_TRUE(boxes.Texts().empty());
        form.reset();
    }
}

// The readout's separator is read again from the user's locale when the regional settings change.
TEST_F(Lifecycle, AChangeOfTheRegionalSettingsRereadsTheReadoutsSeparator) {
    ReloadDecimalSeparator();
    const std::string fromLocale = DecimalSeparator();
    Start();
    SetDecimalSeparator(fromLocale == "#" ? "@" : "#");
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form.get(), &localeChange);
    EXPECT_EQ(DecimalSeparator(), fromLocale);
    EXPECT_TRUE(boxes.Texts().empty());
}

// --- closing --------------------------------------------------------------------------------

TEST_F(Lifecycle, EveryWayOfClosingWhileIdleWritesTheSettingsOnceAndEndsTheProgram) {
    const struct {
        const char* what;
        std::function<void(MainWindow&)> close;
    } cases[] = {
        {"Exit", [](MainWindow& f) { QTest::mouseClick(f.exitButton, Qt::LeftButton); }},
        {"Alt+K", [](MainWindow& f) { QTest::keyClick(f.testButton, Qt::Key_K, Qt::AltModifier); }},
        {"the close box", [](MainWindow& f) { f.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        closeQueries = 0;
        Create();
        CountCloseQueries();
        const int code = RunProgram([&] {
            // Accelerators need the window to be the active one.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            c.close(*form);
        });

        EXPECT_EQ(code, 0);
        EXPECT_TRUE(Application::Terminated());
        EXPECT_EQ(closeQueries, 1);
        // The 21 bytes of the first start's defaults.
        EXPECT_EQ(dir->Read("Wav.dat"), WavDat(kDefaultName, "90"));
        EXPECT_EQ(dir->Read("Wav.dat").size(), 21u);
        EXPECT_TRUE(State().StopRequested);
        EXPECT_EQ(sound.Count(), 0u);
        EXPECT_TRUE(form->isVisible()); // the window stays until the program ends
        EXPECT_TRUE(boxes.Texts().empty());
        form.reset();
    }
}

TEST_F(Lifecycle, ACloseDuringARunEndsTheProgramAfterOneMoreBeat) {
    // 60 per minute. Early in the first interval the close query runs at once and the beat
    // under way is the last; late in it (the poll) the query waits for the next coarse wait,
    // after the first beat, and the second beat is the last.
    struct Case {
        const char* what;
        std::int64_t at;
        std::function<void(MainWindow&)> close;
        std::size_t beatsBeforeQuery;
        std::size_t beats;
    };
    const auto exitButton = [](MainWindow& f) { QTest::mouseClick(f.exitButton, Qt::LeftButton); };
    const Case cases[] = {
        {"Exit early", 200'000'000, exitButton, 0, 1},
        {"Exit late", 700'000'000, exitButton, 1, 2},
        {"the close box early", 200'000'000, [](MainWindow& f) { f.close(); }, 0, 1},
        {"the close box late", 900'000'000, [](MainWindow& f) { f.close(); }, 1, 2},
        {"SIGTERM early", 200'000'000, [](MainWindow&) { std::raise(SIGTERM); }, 0, 1},
        {"SIGHUP late", 700'000'000, [](MainWindow&) { std::raise(SIGHUP); }, 1, 2},
        {"SIGINT early", 200'000'000, [](MainWindow&) { std::raise(SIGINT); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        closeQueries = 0;
        dir->Write("Wav.dat", WavDat(kDefaultName, "60"));
        Create();
        CountCloseQueries();
        // The log-off signals reach the window as the program wires them; the signal is
        // picked up by the run's own servicing of the window's events.
        TerminationSignals termination([this] { form->Close(); });
        pump.ServiceAlso([] { QCoreApplication::processEvents(); });

        std::size_t beatsAtQuery = 99;
        std::string savedAtQuery;
        bool fileWrittenLater = false;
        const auto query = form->OnCloseQuery;
        form->OnCloseQuery = [&, query](bool& canClose) {
            query(canClose);
            beatsAtQuery = sound.Count();
            savedAtQuery = dir->Read("Wav.dat");
            // Gone from here on: a second write would bring it back.
            std::remove(dir->File("Wav.dat").c_str());
        };
        std::int64_t runStart = -1;
        const int code = RunProgram([&] {
            runStart = clock.Now();
            pump.At(runStart + c.at, [&] { c.close(*form); });
            QTest::mouseClick(form->startButton, Qt::LeftButton);
            fileWrittenLater = dir->Exists("Wav.dat");
        });
        pump.ServiceAlso(nullptr);

        EXPECT_EQ(code, 0);
        EXPECT_TRUE(Application::Terminated());
        EXPECT_EQ(closeQueries, 1);
        EXPECT_EQ(beatsAtQuery, c.beatsBeforeQuery);
        EXPECT_EQ(savedAtQuery, WavDat(kDefaultName, "60"));
        EXPECT_FALSE(fileWrittenLater);
        EXPECT_FALSE(dir->Exists("Wav.dat"));
        ASSERT_EQ(sound.Count(), c.beats);
        // The beats came on time, a second apart, and the click sounded after its release.
        const auto readings = sound.Readings();
        for (std::size_t i = 0; i < readings.size(); ++i)
            EXPECT_NEAR(static_cast<double>(readings[i] - State().RunStart),
                        static_cast<double>(clock.CounterAt((i + 1) * kSecond)),
                        static_cast<double>(clock.CounterAt(100'000)))
                << i;
        ExpectOnlyClicks();
        EXPECT_EQ(form->readout->Caption(), Readout("60"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(boxes.Texts().empty());
        form.reset();
    }
}

TEST_F(Lifecycle, AReadOnlyWavDatIsReportedAtExitAndTheWindowStaysUsable) {
    dir->Write("Wav.dat", WavDat(kDefaultName, "60"));
    ASSERT_EQ(::chmod(dir->File("Wav.dat").c_str(), 0444), 0);
    Start();
    CountCloseQueries();

    QTest::mouseClick(form->exitButton, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"File access denied."});
    EXPECT_EQ(boxes.Icons(), std::vector<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_EQ(closeQueries, 1);
    EXPECT_FALSE(Application::Terminated());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dir->Read("Wav.dat"), WavDat(kDefaultName, "60"));
    EXPECT_EQ(ModeOf(dir->File("Wav.dat")), 0444u);

    // Start still works, and the released click still sounds at every beat.
    pump.At(clock.Now() + kSecond + 200'000'000,
            [&] { QTest::mouseClick(form->stopButton, Qt::LeftButton); });
    QTest::mouseClick(form->startButton, Qt::LeftButton);
    EXPECT_EQ(sound.Count(), 2u);
    ExpectOnlyClicks();
    EXPECT_EQ(form->readout->Caption(), Readout("60"));
    EXPECT_EQ(Focused(), "exitButton");

    // Every further attempt runs the whole close query again; once the file may be written,
    // the close goes through.
    QTest::keyClick(form->exitButton, Qt::Key_Space);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(closeQueries, 2);
    EXPECT_FALSE(Application::Terminated());
    ASSERT_EQ(::chmod(dir->File("Wav.dat").c_str(), 0644), 0);
    form->tempoField->SetText("120");
    QTest::mouseClick(form->exitButton, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(closeQueries, 3);
    EXPECT_TRUE(Application::Terminated());
    // The tempo saved is the one last taken by a Start, not the field's text.
    EXPECT_EQ(dir->Read("Wav.dat"), WavDat(kDefaultName, "60"));
}

// Log-off signals sent again and again while a failed close's error box is showing, after a
// first request by signal or by the Exit button: the box stays the only one and the query does not
// run again meanwhile. Once the box is closed, the next request runs the query again.
TEST_F(Lifecycle, CloseRequestsWhileAFailedCloseIsReportedAddNoSecondBox) {
    const struct {
        const char* what;
        std::function<void(MainWindow&)> close;
    } firsts[] = {
        {"SIGTERM", [](MainWindow&) { std::raise(SIGTERM); }},
        {"Exit", [](MainWindow& f) { QTest::mouseClick(f.exitButton, Qt::LeftButton); }},
    };
    for (const auto& first : firsts) {
        SCOPED_TRACE(first.what);
        Fresh();
        closeQueries = 0;
        dir->Write("Wav.dat", WavDat(kDefaultName, "60"));
        ASSERT_EQ(::chmod(dir->File("Wav.dat").c_str(), 0444), 0);
        Start();
        CountCloseQueries();
        int taken = 0; // signals that reached the window as a close request
        TerminationSignals termination([&] {
            ++taken;
            Application::Guard([this] { form->Close(); });
        });
        // While a box shows, three more signals, each sent once the one before has been taken.
        const int repeats[] = {SIGINT, SIGHUP, SIGTERM};
        int repeated = 0;
        int sent = 0;
        QTimer sender;
        QObject::connect(&sender, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() && repeated < 3 && taken == sent) {
                ++sent;
                std::raise(repeats[repeated++]);
            }
        });
        sender.start(5);
        QElapsedTimer holding;
        holding.start();
        boxes.CloseOnlyWhen(
            [&] { return (repeated == 3 && taken == sent) || holding.elapsed() > 5000; });

        const std::size_t boxesBefore = boxes.Count();
        if (std::string(first.what) == "SIGTERM")
            ++sent;
        first.close(*form);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return repeated == 3 && taken == sent && !QApplication::activeModalWidget(); },
            10000));
        EXPECT_EQ(boxes.Count() - boxesBefore, 1u);
        EXPECT_EQ(boxes.Last().text, "File access denied.");
        EXPECT_EQ(closeQueries, 1);
        EXPECT_FALSE(Application::Terminated());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(dir->Read("Wav.dat"), WavDat(kDefaultName, "60"));

        sender.stop();
        boxes.CloseOnlyWhen(nullptr);
        std::raise(SIGHUP);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Count() - boxesBefore == 2; }));
        EXPECT_EQ(closeQueries, 2);
        EXPECT_FALSE(Application::Terminated());
        form.reset();
    }
}

TEST_F(Lifecycle, AFailedCloseDuringARunEndsTheRunButNotTheProgram) {
    dir->Write("Wav.dat", WavDat(kSpeakerName, "60"));
    ASSERT_EQ(::chmod(dir->File("Wav.dat").c_str(), 0444), 0);
    Start();
    CountCloseQueries();
    // Exit early in the second interval: the query fails, the beat under way is the last.
    pump.At(clock.Now() + kSecond + 200'000'000,
            [&] { QTest::mouseClick(form->exitButton, Qt::LeftButton); });
    QTest::mouseClick(form->startButton, Qt::LeftButton);

    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"File access denied."});
    EXPECT_EQ(closeQueries, 1);
    EXPECT_EQ(sound.Count(), 2u);
    for (const auto& call : sound.Calls())
        EXPECT_EQ(call.kind, test::RecordingSound::Kind::Beep);
    EXPECT_EQ(form->readout->Caption(), Readout("60"));
    EXPECT_FALSE(Application::Terminated());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dir->Read("Wav.dat"), WavDat(kSpeakerName, "60"));
}

} // namespace
} // namespace tambrix
