// The main window's keyboard: accelerators, Enter and Escape, Tab order, arrow keys on buttons
// and the spinner's keys, and Start and Stop driving a run.
#include "engine/MetronomeState.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/VirtualClock.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace tambrix {
namespace {

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        State = MetronomeState{};
        Application::ClearTerminate();
        form = std::make_unique<TForm1>(Seams{&clock, &pump, &sound}, programDir.Path());
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Replaces the buttons' handlers by counters.
    void CountClicks() {
        for (TButton* button :
             {form->Button1, form->StopButton, form->ExitButton, form->TesztButton})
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

    std::string Focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : "";
    }

    test::VirtualClock clock;
    test::ScriptedPump pump{clock};
    test::RecordingSound sound;
    test::TempProgramDir programDir;
    std::unique_ptr<TForm1> form;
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
        {form->Edit2, 's', Qt::AltModifier, "Button1"},
        {form->ListBox1, 'k', Qt::AltModifier, "ExitButton"},
        {form->Edit1, 'l', Qt::AltModifier, "StopButton"},
        {form->StopButton, 's', Qt::NoModifier, "Button1"},
        {form->StopButton, 'S', Qt::ShiftModifier, "Button1"},
        {form->Button1, 't', Qt::NoModifier, "TesztButton"},
        {form->TesztButton, 'l', Qt::NoModifier, "StopButton"},
        {form->TesztButton, 'k', Qt::NoModifier, "ExitButton"},
        {form->TesztButton, 'x', Qt::NoModifier, nullptr},
        {form->Edit1, 's', Qt::NoModifier, nullptr},
        {form->ListBox1, 's', Qt::NoModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + c.key);
        ExpectKeyClicks(c.focus, c.key, c.modifiers, c.clicked);
    }
}

TEST_F(KeysTest, ALetterAloneInTheTempoFieldIsTypedIntoIt) {
    CountClicks();
    form->Edit2->SetFocus(); // selects the whole text
    QTest::keyClick(form->Edit2, 's');
    EXPECT_EQ(form->Edit2->Text(), "s");
    EXPECT_TRUE(clicks.empty());
    // The change moved the focus to Start and emptied the readout.
    EXPECT_EQ(Focused(), "Button1");
    EXPECT_EQ(form->Label2->Caption(), "");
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
        {form->StopButton, Qt::Key_Return, Qt::NoModifier, "StopButton"},
        {form->TesztButton, Qt::Key_Enter, Qt::KeypadModifier, "TesztButton"},
        {form->ExitButton, Qt::Key_Space, Qt::NoModifier, "ExitButton"},
        {form->StopButton, Qt::Key_Return, Qt::ShiftModifier, nullptr},
        {form->StopButton, Qt::Key_Return, Qt::ControlModifier, nullptr},
        {form->StopButton, Qt::Key_Escape, Qt::NoModifier, nullptr},
        {form->ListBox1, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->Edit1, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->Edit2, Qt::Key_Return, Qt::NoModifier, nullptr},
        {form->Edit2, Qt::Key_Escape, Qt::NoModifier, nullptr},
        {form->ListBox1, Qt::Key_Escape, Qt::NoModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.key));
        ExpectKeyClicks(c.focus, c.key, c.modifiers, c.clicked);
    }
}

TEST_F(KeysTest, TabVisitsTheTabStopsInOrderAndNeverTheReadOnlyFieldOrTheSpinner) {
    CountClicks();
    const std::vector<std::string> forward = {"StopButton",  "ExitButton", "ListBox1",
                                              "TesztButton", "Edit2",      "Button1"};
    form->Button1->setFocus();
    for (const auto& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), next);
    }
    for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), *it);
    }
    form->Edit1->setFocus(Qt::MouseFocusReason); // a click can still put the focus there
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_EQ(Focused(), "TesztButton");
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
        {form->TesztButton, Qt::Key_Right, "Edit2"},  {form->TesztButton, Qt::Key_Left, "Edit1"},
        {form->Button1, Qt::Key_Up, "UpDown1"},       {form->Button1, Qt::Key_Down, "StopButton"},
        {form->ExitButton, Qt::Key_Down, "ListBox1"}, {form->StopButton, Qt::Key_Left, "Button1"},
    };
    for (const auto& c : cases) {
        c.from->setFocus();
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(Focused(), c.to) << c.from->objectName().toStdString();
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(KeysTest, UpAndDownInTheTempoFieldStepTheSpinnerFromTheShownNumber) {
    EXPECT_EQ(form->Edit2->Text(), "90");
    form->Edit2->setFocus();
    QTest::keyClick(form->Edit2, Qt::Key_Up);
    EXPECT_EQ(form->Edit2->Text(), "100");
    form->Edit2->setFocus();
    QTest::keyClick(form->Edit2, Qt::Key_Down);
    QTest::keyClick(form->Edit2, Qt::Key_Down);
    EXPECT_EQ(form->Edit2->Text(), "80");
    EXPECT_TRUE(State.StopRequested);
}

TEST_F(KeysTest, StartRunsTheBeatLoopUntilStopAndShowsTheMeasuredTempo) {
    SetDecimalSeparator(",");
    form->Edit2->SetText("120");
    // Stop during the coarse wait of the third beat: one more beat follows.
    pump.At(1'200'000'000, [&] { QTest::mouseClick(form->StopButton, Qt::LeftButton); });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ReloadDecimalSeparator();

    EXPECT_EQ(sound.Count(), 3u);
    EXPECT_EQ(State.BeatCount, 3);
    EXPECT_EQ(State.Tempo, 120);
    const std::string readout = form->Label2->Caption();
    EXPECT_TRUE(readout == "120,0" || readout == "119,9") << readout;
    EXPECT_EQ(Focused(), "ExitButton");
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
        QTest::mouseClick(form->ExitButton, Qt::LeftButton);
        beatsAtQuery = static_cast<int>(sound.Count());
    });
    QTimer::singleShot(0, [&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
    QTimer watchdog;
    watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    form->hide(); // Run shows it again, as at start-up
    const int code = Application::Run(*form);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(queries, 1); // ending the program does not ask again
    EXPECT_EQ(beatsAtQuery, 0);
    EXPECT_EQ(sound.Count(), 1u); // the run finished its beat first
    EXPECT_NE(form->Label2->Caption(), "");
}

} // namespace
} // namespace tambrix
