// The main window's keyboard: accelerators, Enter and Escape, Tab order, arrow keys on buttons
// and the spinner's keys, and Start and Stop driving a run. This level proves that the keys and
// buttons reach the run's rules (beat_loop_test proves the rules themselves); Exit during a run
// is proved here for the message loop's end, in lifecycle_test for the settings written.
#include "engine/MetronomeState.h"
#include "platform/controls/Application.h"
#include "platform/controls/Locale.h"
#include "tests/support/WindowFixture.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace tambrix {
namespace {

class KeysTest : public test::WindowTest {
protected:
    void SetUp() override { Start(); }

    // Replaces the buttons' handlers by counters.
    void CountClicks() {
        for (TButton* button :
             {form->startButton, form->stopButton, form->exitButton, form->testButton})
            button->OnClick = [this, button] { ++clicks[button->objectName().toStdString()]; };
    }

    // Presses `key` with the focus on `focus`: exactly one click of the button named `clicked`
    // follows, or none when `clicked` is nullptr.
    template <typename Key>
    void ExpectKeyClicks(QWidget* focus, Key key, Qt::KeyboardModifiers modifiers,
                         const char* clicked) {
        clicks.clear();
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, key, modifiers);
        std::map<std::string, int> expected;
        if (clicked)
            expected[clicked] = 1;
        EXPECT_EQ(clicks, expected);
    }

    std::map<std::string, int> clicks;
};

TEST_F(KeysTest, AcceleratorsClickTheirButtonAsAltPlusLetterOrAsTheLetterOnAButton) {
    CountClicks();
    struct Case {
        QWidget* focus;
        char key;
        Qt::KeyboardModifiers modifiers;
        const char* clicked; // nullptr: no button
    };
    const Case cases[] = {
        {form->tempoField, 's', Qt::AltModifier, "startButton"},
        {form->soundList, 'k', Qt::AltModifier, "exitButton"},
        {form->soundNameField, 'l', Qt::AltModifier, "stopButton"},
        {form->stopButton, 's', Qt::NoModifier, "startButton"},
        {form->stopButton, 'S', Qt::ShiftModifier, "startButton"},
        {form->startButton, 't', Qt::NoModifier, "testButton"},
        {form->testButton, 'l', Qt::NoModifier, "stopButton"},
        {form->testButton, 'k', Qt::NoModifier, "exitButton"},
        {form->testButton, 'x', Qt::NoModifier, nullptr},
        {form->soundNameField, 's', Qt::NoModifier, nullptr},
        {form->soundList, 's', Qt::NoModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + c.key);
        ExpectKeyClicks(c.focus, c.key, c.modifiers, c.clicked);
    }
}

TEST_F(KeysTest, ALetterAloneInTheTempoFieldIsTypedIntoIt) {
    CountClicks();
    form->tempoField->SetFocus(); // selects the whole text
    QTest::keyClick(form->tempoField, 's');
    EXPECT_EQ(form->tempoField->Text(), "s");
    EXPECT_TRUE(clicks.empty());
    // The change moved the focus to Start and emptied the readout.
    EXPECT_EQ(Focused(), "startButton");
    EXPECT_EQ(form->readout->Caption(), "");
}

TEST_F(KeysTest, EnterAndSpaceClickOnlyTheFocusedButtonAndEscapeNothing) {
    CountClicks();
    struct Case {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* clicked;
    };
    const Case cases[] = {
        {form->stopButton, Qt::Key_Return, Qt::NoModifier, "stopButton"},
        {form->testButton, Qt::Key_Enter, Qt::KeypadModifier, "testButton"},
        {form->exitButton, Qt::Key_Space, Qt::NoModifier, "exitButton"},
        {form->stopButton, Qt::Key_Return, Qt::ShiftModifier, nullptr},
        {form->stopButton, Qt::Key_Return, Qt::ControlModifier, nullptr},
        {form->stopButton, Qt::Key_Escape, Qt::NoModifier, nullptr},
        {form->soundList, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->soundNameField, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->tempoField, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->tempoField, Qt::Key_Escape, Qt::NoModifier, nullptr},
        {form->soundList, Qt::Key_Escape, Qt::NoModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.key));
        ExpectKeyClicks(c.focus, c.key, c.modifiers, c.clicked);
    }
}

TEST_F(KeysTest, TabVisitsTheTabStopsInOrderAndNeverTheReadOnlyFieldOrTheSpinner) {
    CountClicks();
    const std::vector<std::string> forward = {"stopButton", "exitButton", "soundList",
                                              "testButton", "tempoField", "startButton"};
    form->startButton->setFocus();
    for (const auto& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), next);
    }
    for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), *it);
    }
    form->soundNameField->setFocus(Qt::MouseFocusReason); // a click can still put the focus there
    QTest::keyClick(form->soundNameField, Qt::Key_Tab);
    EXPECT_EQ(Focused(), "testButton");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(KeysTest, ArrowKeysOnAButtonMoveTheFocusCountingEveryControlInTabOrder) {
    CountClicks();
    struct Case {
        QWidget* from;
        Qt::Key key;
        const char* to;
    };
    const Case cases[] = {
        {form->testButton, Qt::Key_Right, "tempoField"},
        {form->testButton, Qt::Key_Left, "soundNameField"},
        {form->startButton, Qt::Key_Up, "tempoSpinner"},
        {form->startButton, Qt::Key_Down, "stopButton"},
        {form->exitButton, Qt::Key_Down, "soundList"},
        {form->stopButton, Qt::Key_Left, "startButton"},
    };
    for (const auto& c : cases) {
        c.from->setFocus();
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(Focused(), c.to) << c.from->objectName().toStdString();
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(KeysTest, UpAndDownInTheTempoFieldStepTheSpinnerFromTheShownNumber) {
    EXPECT_EQ(form->tempoField->Text(), "90");
    form->tempoField->setFocus();
    QTest::keyClick(form->tempoField, Qt::Key_Up);
    EXPECT_EQ(form->tempoField->Text(), "100");
    form->tempoField->setFocus();
    QTest::keyClick(form->tempoField, Qt::Key_Down);
    QTest::keyClick(form->tempoField, Qt::Key_Down);
    EXPECT_EQ(form->tempoField->Text(), "80");
    EXPECT_TRUE(State().StopRequested);
}

TEST_F(KeysTest, StartRunsTheBeatLoopUntilStopAndShowsTheMeasuredTempo) {
    SetDecimalSeparator(",");
    form->tempoField->SetText("120");
    // Stop during the coarse wait of the third beat: one more beat follows.
    pump.At(1'200'000'000, [&] { QTest::mouseClick(form->stopButton, Qt::LeftButton); });
    QTest::mouseClick(form->startButton, Qt::LeftButton);
    ReloadDecimalSeparator();

    EXPECT_EQ(sound.Count(), 3u);
    EXPECT_EQ(State().BeatCount, 3);
    EXPECT_EQ(State().Tempo, 120);
    EXPECT_EQ(form->readout->Caption(), "120,0");
    EXPECT_EQ(Focused(), "exitButton");
}

TEST_F(KeysTest, ExitDuringARunEndsTheProgramOnceTheRunHasSoundedItsLastBeat) {
    int queries = 0;
    auto query = form->OnCloseQuery;
    form->OnCloseQuery = [&](bool& canClose) {
        ++queries;
        query(canClose);
    };
    int beatsAtQuery = -1;
    // Exit early in the first beat's interval (90 per minute: 0.667 s), in the coarse wait.
    pump.At(200'000'000, [&] {
        QTest::mouseClick(form->exitButton, Qt::LeftButton);
        beatsAtQuery = static_cast<int>(sound.Count());
    });
    form->hide(); // Run shows it again, as at start-up
    const int code = RunProgram([&] { QTest::mouseClick(form->startButton, Qt::LeftButton); });

    EXPECT_EQ(code, 0);
    EXPECT_EQ(queries, 1); // ending the program does not ask again
    EXPECT_EQ(beatsAtQuery, 0);
    EXPECT_EQ(sound.Count(), 1u); // the run finished its beat first
    EXPECT_NE(form->readout->Caption(), "");
}

} // namespace
} // namespace tambrix
