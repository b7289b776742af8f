// The window-library stand-in: the event rules of the edit field, the list box, the spinner and
// the button, the focus rule, the close path and the error report, on real Qt widgets. This
// level proves each control's own rule (e.g. the spinner's write when its window is made), with
// no main window; the window's tests rely on these rules and prove how the window uses them.
#include "platform/controls/Application.h"
#include "platform/controls/CrossThreadWake.h"
#include "platform/controls/RepeatingTimer.h"
#include "platform/controls/SaveOnDisplayLoss.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TUpDown.h"
#include "platform/controls/UserActivity.h"
#include "platform/core/Errors.h"
#include "tests/support/ErrorBoxes.h"
#include "tests/support/OtherThread.h"
#include "tests/support/TempProgramDir.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace tambrix {
namespace {

// A window with one of each control, shown unless a test says otherwise.
class ControlsTest : public ::testing::Test {
protected:
    // Builds the window without showing it, so each test can choose what happens before
    // ShowWindow. The recording handlers are attached last; texts and entries put in during the
    // set-up therefore never appear in `changes` or `clicks`.
    void SetUp() override {
        // The terminate flag belongs to the whole process, so a test that closed its window would
        // otherwise leave it set for the next one.
        Application::ClearTerminate();
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 400, 300);
        edit = new TEdit(form->Client(), "20");
        edit->setGeometry(10, 10, 60, 30);
        spinner = new TUpDown(form->Client());
        spinner->setGeometry(70, 10, 24, 30);
        spinner->SetRange(20, 400);
        spinner->SetIncrement(10);
        // The position matches the field's initial "20". Showing the window writes the position
        // into the field, and with equal texts that raises no change event, so tests that leave
        // both alone start with an empty `changes`.
        spinner->SetPosition(20);
        spinner->SetAssociate(edit);
        list = new TListBox(form->Client());
        list->setGeometry(10, 50, 150, 185);
        for (const char* entry :
             {"Alapértelmezett", "fa.wav", "Pattogó.wav", "pc2.wav", "PC hangszóró"})
            list->Items().Add(entry);
        button = new TButton(form->Client(), "&Start");
        button->setGeometry(200, 10, 92, 28);
        other = new TButton(form->Client(), "Á&llj");
        other->setGeometry(200, 50, 92, 28);
        form->SetTabOrder({button, other, list, edit, spinner});
        edit->OnChange = [this] { changes.push_back(edit->Text()); };
        list->OnClick = [this] { clicks.push_back(list->ItemIndex()); };
    }

    // Focus and key tests need an active window, and activation arrives later through the event
    // loop, hence the wait. A failed ASSERT leaves only this helper; the calling test carries on.
    void ShowWindow() {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    static void Type(QWidget* widget, const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(widget, c.toLatin1() ? c.toLatin1() : 'x', Qt::NoModifier);
    }

    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TUpDown* spinner = nullptr;
    TListBox* list = nullptr;
    TButton* button = nullptr;
    TButton* other = nullptr;
    // The field's text at each change event, oldest first. Tests clear it once their own
    // preparation is done.
    std::vector<std::string> changes;
    // The selected index at each list click, oldest first. A repeated index means a second click
    // on the same entry.
    std::vector<int> clicks;
};

// --- the edit field -------------------------------------------------------------------------

TEST_F(ControlsTest, AProgramWriteRaisesTheChangeEventOnlyForADifferentText) {
    // Also while the window has never been shown.
    edit->SetText("20");
    // The field already holds "20", so writing it again is no change.
    EXPECT_TRUE(changes.empty());
    edit->SetText("100");
    edit->SetText("100");
    // Two writes of "100" leave one entry, because the second finds the same text.
    EXPECT_EQ(changes, (std::vector<std::string>{"100"}));
    edit->SetText("");
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(ControlsTest, TheHandlerHasRunWhenTheWriteReturnsAndItsErrorReachesTheWriter) {
    std::string seen;
    // Replaces the recording handler. It reads the field from inside the event, which shows that
    // the new text is already in place when the handler runs.
    edit->OnChange = [&] { seen = edit->Text(); };
    edit->SetText("55");
    EXPECT_EQ(seen, "55");
    edit->OnChange = [] { throw EInOutError(5, "File access denied"); };
    EXPECT_THROW(edit->SetText("56"), EInOutError);
    // The text is stored before the handler runs and is not rolled back when the handler throws.
    EXPECT_EQ(edit->Text(), "56");
}

TEST_F(ControlsTest, TypingRaisesOneChangeEventPerChange) {
    ShowWindow();
    edit->setFocus(Qt::MouseFocusReason);
    // Puts the cursor behind "20", so the typed 5 gives "205" and Backspace takes that same digit
    // away.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, '5');
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home); // moves the cursor only
    EXPECT_EQ(changes, (std::vector<std::string>{"205", "20"}));
}

TEST_F(ControlsTest, AReadOnlyFieldTakesNoTypingButTheProgramsWrites) {
    edit->SetReadOnly(true);
    ShowWindow();
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, 'x');
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Empty for two reasons: the keys are refused, and the spinner's write on showing finds "20"
    // already there.
    EXPECT_TRUE(changes.empty());
    edit->SetText("Alapértelmezett");
    EXPECT_EQ(changes, (std::vector<std::string>{"Alapértelmezett"}));
}

TEST_F(ControlsTest, WrittenTextsAreReadBackUnchanged) {
    // Longer than the 32767 characters a QLineEdit accepts by default, so the text would be cut if
    // that limit were left in force.
    const std::string longName(40000, 'a'); // no length limit
    edit->SetText(longName);
    EXPECT_EQ(edit->Text(), longName);
    const std::string name = "f\xE1j\xFF.wav"; // Windows-1250 bytes, not UTF-8
    edit->SetText(name);
    // Qt widgets hold UTF-16 text, so bytes that are not valid UTF-8 must survive the way in and
    // back. File names depend on this, as the text read back has to name the same file.
    EXPECT_EQ(edit->Text(), name);
    list->Items().Add(name);
    // The set-up added five entries, so the new one is at index 5.
    EXPECT_EQ(list->Items()[5], name);
}

TEST_F(ControlsTest, TheWholeTextIsSelectedWhenTheFocusComesFromTheKeyboard) {
    ShowWindow();
    // The focus has to leave the field before each attempt; setting it on a widget that already
    // has it would send no focus event.
    button->setFocus();
    edit->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(edit->hasSelectedText());
    button->setFocus();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), "20");
    button->setFocus();
    // The program's own SetFocus gives no mouse reason and selects the whole text, just as Tab
    // does.
    edit->SetFocus();
    EXPECT_EQ(edit->selectedText(), "20");
}

// A read-only field is drawn on the palette's Midlight and an editable one on its Base, also
// after the field changed back, whatever colour the window around it has.
TEST_F(ControlsTest, AFieldsBackgroundFollowsItsReadOnlyState) {
    const QColor base = QApplication::palette().color(QPalette::Base);
    const QColor midlight = QApplication::palette().color(QPalette::Midlight);
    // With equal colours the comparisons below would pass whatever the field did.
    ASSERT_NE(base, midlight);
    EXPECT_EQ(edit->palette().color(QPalette::Base), base);
    // Goes through both directions of the change, and ends read-only to show that the first switch
    // can be repeated.
    for (const bool readOnly : {true, false, true}) {
        edit->SetReadOnly(readOnly);
        EXPECT_EQ(edit->palette().color(QPalette::Base), readOnly ? midlight : base);
    }
    EXPECT_EQ(list->palette().color(QPalette::Base), base);
}

// --- the list box ---------------------------------------------------------------------------

TEST_F(ControlsTest, ListItemsAndTheirErrors) {
    EXPECT_EQ(list->Items().Count(), 5);
    EXPECT_EQ(list->Items()[2], "Pattogó.wav");
    // One past the last entry, one before the first, and one far outside. The message must carry
    // the index as it was asked for.
    for (int index : {5, -1, 1000}) {
        try {
            (void)list->Items()[index];
            ADD_FAILURE() << index;
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    // Selects an entry first, so that Clear has a selection to drop.
    list->SetItemIndex(3);
    list->Items().Clear();
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->Items().Add("a");
    list->Items().Add("b");
    EXPECT_EQ(list->Items()[1], "b"); // in the order added, not sorted
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ControlsTest, WritingItemIndexNeverRaisesAClick) {
    // Runs the same writes before and after the window appears, since the rule must hold in both
    // states.
    for (bool shown : {false, true}) {
        if (shown)
            ShowWindow();
        // Includes a repeated index, the explicit "none" of -1, and 7, which is past the five
        // entries. An index out of range clears the selection instead of raising an error or
        // keeping the old one.
        for (int index : {0, 2, 2, 4, -1, 7, 1}) {
            list->SetItemIndex(index);
            EXPECT_EQ(list->ItemIndex(), index >= 0 && index < 5 ? index : -1);
        }
    }
    list->SetFocus(); // the first focus-in of a list makes an entry current in Qt
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ControlsTest, TheUsersMouseAndNavigationKeysRaiseTheClick) {
    ShowWindow();
    list->SetItemIndex(0);
    const QRect second = list->visualItemRect(list->item(1));
    // Item views receive their mouse events through the viewport, and visualItemRect uses the
    // viewport's coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center()); // selected already
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                      list->visualItemRect(list->item(3)).center());
    // The right button leaves the selection on 1 although it was pressed over entry 3.
    EXPECT_EQ(list->ItemIndex(), 1);

    clicks.clear();
    // Starts from entry 1: Down gives 2, End gives 4, the second End stays there, Home gives 0 and
    // Up has nowhere to go. Only the three real moves click.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_End); // nothing moves: no click
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(clicks, (std::vector<int>{2, 4, 0}));
}

TEST_F(ControlsTest, TypeAheadSelectsTheFirstEntryWithThePrefixAndClicks) {
    ShowWindow();
    list->SetFocus();
    // The user's pause between keys is what is tested: it is real time.
    const int pause = TListBox::kTypeAheadPauseMs + 50;

    QTest::keyClick(list, 'p'); // "Pattogó.wav", letter case ignored
    EXPECT_EQ(clicks, (std::vector<int>{2}));
    QTest::qWait(pause);
    // The wait ended the first prefix, so this is a new "P" and not "pP", which would match
    // nothing.
    QTest::keyClick(list, 'P'); // selected already: clicks again
    EXPECT_EQ(clicks, (std::vector<int>{2, 2}));

    QTest::keyClick(list, 'c'); // "pc" within 500 ms: "pc2.wav"
    QTest::keyClick(list, ' '); // "pc ": "PC hangszóró"
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 3, 4}));
    // Backspace searches again with the shortened prefix, so the selection returns from entry 4 to
    // entry 3 and clicks.
    QTest::keyClick(list, Qt::Key_Backspace); // back to "pc"
    EXPECT_EQ(clicks.back(), 3);

    // Ends the "pc" prefix, so that "z" is tried alone.
    QTest::qWait(pause);
    clicks.clear();
    QTest::keyClick(list, 'z'); // no entry: selection stays, no click
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(list->ItemIndex(), 3);

    QTest::qWait(pause);
    QTest::keyClick(list, 'f');
    QTest::keyClick(list, Qt::Key_Backspace); // the prefix is empty: the first entry
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

TEST_F(ControlsTest, TypeAheadInAnEmptyListRaisesNothing) {
    ShowWindow();
    // Emptied after showing. Letters find no match, the emptied prefix has no first entry to
    // select, and Down has nowhere to move.
    list->Items().Clear();
    list->SetFocus();
    QTest::keyClick(list, 'a');
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(clicks.empty());
}

// --- the spinner ----------------------------------------------------------------------------

TEST_F(ControlsTest, ASpinnerStepStaysWithinItsRangeAndWritesTheField) {
    struct Case {
        const char* field;
        int direction;
        const char* after;
    };
    // "125" gives "135": the step is added to the number as it stands, not rounded to a multiple
    // of ten. "1000" down becomes 990 and is cut to 400, and "5" up becomes 15 and is raised to
    // 20. Empty and "abc" hold no number, so they step from the position of 20.
    const Case cases[] = {
        {"20", +1, "30"},   {"30", -1, "20"},   {"400", +1, "400"},  {"20", -1, "20"},
        {"395", +1, "400"}, {"125", +1, "135"}, {"1000", -1, "400"}, {"5", +1, "20"},
        {" 90", +1, "100"}, {"-30", +1, "20"},  {"", +1, "30"},      {"abc", -1, "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.direction > 0 ? " up" : " down"));
        // The order matters. The position is reset first as the fallback for unreadable fields,
        // then the case's text replaces whatever the field holds, and clearing `changes` last
        // leaves only the events of the step.
        spinner->SetPosition(20);
        edit->SetText(c.field);
        changes.clear();
        spinner->Step(c.direction);
        EXPECT_EQ(edit->Text(), c.after);
        // One change event when the text changed, none when it did not.
        EXPECT_EQ(changes.size(), std::string(c.field) == c.after ? 0u : 1u);
    }
}

TEST_F(ControlsTest, TheArrowsAndTheUpAndDownKeysStepTheSpinner) {
    ShowWindow();
    QTest::mouseClick(spinner->UpButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->UpButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->DownButton(), Qt::LeftButton);
    EXPECT_EQ(changes, (std::vector<std::string>{"30", "40", "30"}));
    // Pressing an arrow must not take the focus away from the control the user was in.
    EXPECT_FALSE(spinner->UpButton()->hasFocus());

    edit->setFocus();
    // The field takes these keys and passes them on as steps: from 30 to 40, 50 and back to 40.
    // With the three arrow clicks that makes six changes.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->Text(), "40");
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(ControlsTest, HoldingAnArrowRepeatsTheStepOfTenUpToTheBound) {
    ShowWindow();
    edit->SetText("300");
    changes.clear();
    QTest::mousePress(spinner->UpButton(), Qt::LeftButton);
    // The repeat runs in real time on the event loop. The generous limit only stops a broken
    // repeat from hanging the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->Text() == "400"; }, 10000));
    QTest::qWait(300); // held on at the bound
    QTest::mouseRelease(spinner->UpButton(), Qt::LeftButton);
    // The ten values from 310 to 400, each exactly once. A skipped step, a doubled event or an
    // extra one while held at the bound would make the lists differ.
    std::vector<std::string> expected;
    for (int value = 310; value <= 400; value += 10)
        expected.push_back(std::to_string(value));
    EXPECT_EQ(changes, expected);
}

TEST_F(ControlsTest, MakingTheSpinnersWindowWritesItsPositionIntoTheField) {
    // Makes the field differ from the spinner's position, which is still 20, so the write on
    // showing becomes visible.
    edit->SetText("90");
    changes.clear();
    // Records into the same list as the field's changes, so the list also proves the order: the
    // spinner has written before OnShow runs. Code in OnShow therefore sees "20", never the
    // earlier "90".
    form->OnShow = [&] { changes.push_back("OnShow " + edit->Text()); };
    ShowWindow();
    EXPECT_EQ(changes, (std::vector<std::string>{"20", "OnShow 20"}));
}

// --- the button -----------------------------------------------------------------------------

// --- what a screen reader is told -----------------------------------------------------------

TEST_F(ControlsTest, AHeadingNamesItsControlsAndTheSpinnerIsASpinButton) {
    auto* heading = new TLabel(form->Client(), "Tamb");
    heading->Names(edit);
    heading->Names(spinner);
    list->SetAccessibleDescription("A program könyvárában található hangfájlok");
    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(edit), "Tamb");
    EXPECT_EQ(name(spinner), "Tamb");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description),
              "A program könyvárában található hangfájlok");
    // The link holds: a new caption renames both.
    heading->SetCaption("Tempó");
    EXPECT_EQ(name(edit), "Tempó");
    EXPECT_EQ(name(spinner), "Tempó");

    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(spinner);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    EXPECT_EQ(spin->childCount(), 0); // the arrows are its actions, with no names of their own
    QAccessibleValueInterface* value = spin->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 20);
    EXPECT_EQ(value->maximumValue().toInt(), 400);
    EXPECT_EQ(value->minimumStepSize().toInt(), 10);
    // The value is the number a step starts from: the field's, else the position.
    edit->SetText("125");
    EXPECT_EQ(value->currentValue().toLongLong(), 125);
    edit->SetText("abc");
    EXPECT_EQ(value->currentValue().toLongLong(), 20);
    edit->SetText("90");
    spin->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(edit->Text(), "100");
    spin->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(edit->Text(), "90");
}

TEST_F(ControlsTest, ClickRunsTheHandlerAtOnceAndItsErrorReachesTheCaller) {
    int runs = 0;
    button->OnClick = [&] { ++runs; };
    button->Click();
    // No event loop has run in between, so the handler was called directly from Click.
    EXPECT_EQ(runs, 1);
    button->OnClick = [] { throw EListError("Unable to insert a line"); };
    EXPECT_THROW(button->Click(), EListError);
}

TEST_F(ControlsTest, AcceleratorIsTheLetterAfterTheAmpersand) {
    EXPECT_EQ(button->Accelerator(), QChar('S'));
    EXPECT_EQ(other->Accelerator(), QChar('l'));
    // A doubled ampersand stands for a literal one in a caption, so no accelerator is left and the
    // earlier "l" is gone.
    other->SetCaption("A&&B");
    EXPECT_TRUE(other->Accelerator().isNull());
}

// --- focus and the window -------------------------------------------------------------------

TEST_F(ControlsTest, FocusNeedsAVisibleWindowAndAnEnabledControl) {
    // Passes only for an EInvalidOperation with this exact text. A call that returns normally
    // reaches ADD_FAILURE, and any other exception type leaves the helper and fails the test.
    const auto expectError = [](const std::function<void()>& focus) {
        try {
            focus();
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& error) {
            EXPECT_STREQ(error.what(), "Cannot focus a disabled or invisible window");
        }
    };
    // The window has not been shown yet, so even an enabled control refuses the focus.
    expectError([&] { button->SetFocus(); });
    expectError([&] { list->SetFocus(); });
    ShowWindow();
    button->SetFocus();
    EXPECT_TRUE(button->hasFocus());
    other->setEnabled(false);
    expectError([&] { other->SetFocus(); });
}

TEST_F(ControlsTest, FocusMovedByOnShowIsKeptWhenTheWindowAppears) {
    form->SetActiveControl(other);
    form->OnShow = [&] {
        // OnShow runs just before the window becomes visible, yet SetFocus is allowed here, unlike
        // before Show. The last call wins over both the list and the active control set earlier.
        EXPECT_FALSE(form->isVisible());
        list->SetFocus();
        button->SetFocus();
    };
    ShowWindow();
    EXPECT_TRUE(button->hasFocus());
}

TEST_F(ControlsTest, AnErrorInOnShowIsReportedAndTheWindowStillAppears) {
    // Must exist before ShowWindow, because the error box appears during that call.
    test::ErrorBoxCloser closer;
    form->SetActiveControl(other);
    form->OnShow = [] { throw EListError("Unable to insert a line"); };
    ShowWindow();
    EXPECT_EQ(closer.Count(), 1);
    EXPECT_EQ(closer.Last().text, "Unable to insert a line.");
    EXPECT_TRUE(form->isVisible());
    // The failed handler moved no focus, so the active control chosen beforehand receives it.
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(ControlsTest, EveryCloseAttemptRunsTheCloseQueryOnce) {
    ShowWindow();
    int queries = 0;
    bool refuse = true;
    form->OnCloseQuery = [&](bool& canClose) {
        ++queries;
        // An exception in the handler counts as a refusal: the error is reported, the program is
        // not terminated and the window stays.
        if (refuse)
            throw EInOutError(5, "File access denied");
        canClose = true;
    };
    {
        test::ErrorBoxCloser closer;
        form->close(); // the close box
        EXPECT_EQ(queries, 1);
        EXPECT_EQ(closer.Count(), 1);
        EXPECT_EQ(closer.Last().text, "File access denied.");
    }
    EXPECT_FALSE(Application::Terminated());
    EXPECT_TRUE(form->isVisible());

    refuse = false;
    form->Close(); // the program's own request, e.g. Exit
    // The count has risen by exactly one, so the program's own Close asks once and does not repeat
    // the query on its way out.
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(Application::Terminated());
    EXPECT_TRUE(form->isVisible()); // stays on the screen until the program ends
}

TEST_F(ControlsTest, AChangeOfTheRegionalSettingsRunsOnSettingChangeAndItsErrorIsReported) {
    int changes = 0;
    form->OnSettingChange = [&changes] { ++changes; };
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent delivers at once and returns after the handler has run, so the count can be
    // checked without waiting.
    QCoreApplication::sendEvent(form.get(), &localeChange);
    // Another kind of change event, which must not be taken for a change of regional settings.
    QEvent other(QEvent::FontChange);
    QCoreApplication::sendEvent(form.get(), &other);
    EXPECT_EQ(changes, 1);

    test::ErrorBoxCloser closer;
    form->OnSettingChange = [] { throw EListError("Unable to insert a line"); };
    // The exception must be caught inside the window's event handling, as Qt does not support
    // exceptions passing through its event delivery.
    QCoreApplication::sendEvent(form.get(), &localeChange);
    EXPECT_EQ(closer.Texts(), std::vector<std::string>{"Unable to insert a line."});
}

// --- the repeating timer --------------------------------------------------------------------

// It ticks only while the window's events are serviced, keeps ticking after a tick that failed
// (the failure is reported, never thrown into the event loop) and is silent once gone.
TEST(RepeatingTimer, TicksWhileEventsAreServicedReportsAFailedTickAndStopsWhenGone) {
    test::ErrorBoxCloser closer;
    int ticks = 0;
    {
        const RepeatingTimer timer(std::chrono::milliseconds(10), [&ticks] {
            // The count rises before the throw, so the failing tick is counted too and only the
            // second one fails.
            if (++ticks == 2)
                throw EInOutError(5, "File access denied");
        });
        // Creating the timer runs no tick; the first needs the event loop to be serviced.
        EXPECT_EQ(ticks, 0);
        // Reaching 4 takes two more ticks after the failed one, which shows that the failure did
        // not stop the timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 4; }, 2000));
    }
    EXPECT_EQ(closer.Texts(), std::vector<std::string>{"File access denied."});
    const int atEnd = ticks;
    // Several intervals of 10 ms pass with events serviced, so a timer that had outlived its scope
    // would tick here.
    QTest::qWait(50);
    EXPECT_EQ(ticks, atEnd);
}

// --- the wake from another thread -----------------------------------------------------------

// Asks from other threads run the call on the window's thread, and only while its events are
// serviced; asks made before it ran are answered by one run; once the wake is gone (one ask still
// pending), an ask does nothing.
TEST(CrossThreadWake, AsksFromOtherThreadsRunTheCallOnTheWindowsThreadOnceAndNothingWhenGone) {
    std::vector<std::thread::id> ranOn;
    std::function<void()> ask;
    const auto askFromAnotherThread = [&ask](int times) {
        test::CallFromAnotherThread(ask, times);
    };
    {
        const CrossThreadWake wake([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
        ask = wake.Asker();
        askFromAnotherThread(3);
        EXPECT_TRUE(ranOn.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ranOn.empty(); }, 2000));
        QTest::qWait(30);
        EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
        askFromAnotherThread(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn.size() == 2; }, 2000));
        askFromAnotherThread(1);
    }
    askFromAnotherThread(1);
    QTest::qWait(30);
    EXPECT_EQ(ranOn.size(), 2u);
}

// --- the display going away ------------------------------------------------------------------

// Qt ends the program with exit(1) when the display's connection breaks. The save runs first,
// unless a granted close has saved already or the guard is gone; a failure goes to stderr.
TEST(SaveOnDisplayLoss, AnEndByExitSavesFirstOnlyWhileNoCloseHasSaved) {
    const test::TempProgramDir dir;
    const std::string marker = dir.File("saved");
    // The exit happens in the child process of a death test, whose memory the test cannot see. A
    // file is how the save shows itself to the parent.
    const auto save = [&marker] { std::ofstream(marker) << "saved"; };
    const struct {
        const char* what;
        std::function<void()> end;
        bool saved;
    } cases[] = {
        {"exit",
         [&] {
             const SaveOnDisplayLoss guard(save);
             // std::exit does not destroy local objects, so the guard still exists when the exit
             // handling runs and can save.
             std::exit(1);
         },
         true},
        {"exit after a granted close",
         [&] {
             const SaveOnDisplayLoss guard(save);
             // Stands for a granted close, which saves on its own path; a second save at exit is
             // therefore left out.
             Application::Terminate();
             std::exit(1);
         },
         false},
        {"exit once the guard is gone",
         [&] {
             { const SaveOnDisplayLoss guard(save); }
             // The inner scope has already destroyed the guard, so this exit finds nothing to
             // save.
             std::exit(1);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file left by the case before, which would otherwise make a missing save look
        // like a success.
        std::remove(marker.c_str());
        EXPECT_EXIT(c.end(), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(dir.Exists("saved"), c.saved);
    }
    // A save that throws must not change how the program ends: the exit code stays 1, and the
    // message, with its full stop added, is matched on stderr.
    EXPECT_EXIT(
        {
            const SaveOnDisplayLoss guard([] { throw EInOutError(5, "File access denied"); });
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "File access denied\\.");
}

// --- the user being about -------------------------------------------------------------------

// What wakes a resting sound device: the pointer coming over or moving on a window, a mouse
// button or key going down, a window becoming active; not what happens without the user. The
// filter only listens: every event still reaches its widget.
TEST(UserActivity, PointerKeysAndActivationAreTheUserAndNoEventIsStopped) {
    class Target : public QWidget {
    public:
        std::vector<QEvent::Type> received;

    protected:
        bool event(QEvent* event) override {
            // Records the event and then handles it as usual, so the list shows what got past the
            // filter.
            received.push_back(event->type());
            return QWidget::event(event);
        }
    };
    Target target;
    target.setMouseTracking(true); // or Qt keeps a move without a button from the widget
    int activity = 0;
    const UserActivity watch([&activity] { ++activity; });
    const QPointF at(5, 5);
    QEnterEvent enter(at, at, at);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QEvent activate(QEvent::WindowActivate);
    QEvent leave(QEvent::Leave);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent update(QEvent::UpdateRequest);
    const struct {
        QEvent* event;
        bool isActivity;
    } cases[] = {{&enter, true},    {&move, true},        {&press, true},
                 {&key, true},      {&activate, true},    {&leave, false},
                 {&release, false}, {&deactivate, false}, {&update, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event->type());
        // Works with the difference for each event, so one miscounted event does not make the
        // later cases fail as well.
        const int before = activity;
        target.received.clear();
        QCoreApplication::sendEvent(&target, c.event);
        EXPECT_EQ(activity - before, c.isActivity ? 1 : 0);
        // Searches the list instead of comparing it whole, as Qt may deliver further events while
        // handling this one.
        EXPECT_NE(std::find(target.received.begin(), target.received.end(), c.event->type()),
                  target.received.end());
    }
}

// --- the error report -----------------------------------------------------------------------

TEST(ErrorReport, TheBoxHasTheErrorIconOneOkTheMessageAndTheProgramsTitle) {
    test::ErrorBoxCloser closer;
    bool after = false;
    Application::Guard([&] {
        throw EInOutError(5, "File access denied");
        after = true;
    });
    // The throw abandons the rest of the guarded code, while Guard itself returns normally to its
    // caller.
    EXPECT_FALSE(after);
    ASSERT_EQ(closer.Count(), 1);
    EXPECT_EQ(closer.Last().title.toStdString(), Application::Title());
    // The title comes from the running program's file name, which for this test is controls_test.
    // Renaming the test program means changing this text.
    EXPECT_EQ(closer.Last().title, "controls_test");
    EXPECT_EQ(closer.Last().text, "File access denied.");
    EXPECT_EQ(closer.Last().icon, QMessageBox::Critical);
    EXPECT_EQ(closer.Last().buttons, (std::vector<QMessageBox::StandardButton>{QMessageBox::Ok}));

    // Any exception is reported; none escapes the guard.
    Application::Guard([] { throw std::runtime_error("<b>plain</b>"); });
    // The exception is a plain std::runtime_error, not one of the program's own types. Its markup
    // must stay literal in the box's text, and a full stop is added because ">" comes after "." in
    // character order.
    EXPECT_EQ(closer.Count(), 2);
    EXPECT_EQ(closer.Last().text, "<b>plain</b>.");
}

TEST(ErrorReport, TheTitleIsTheProgramFilesNameCutAtItsFirstDot) {
    // Only the last part of the path counts, so the dot in "/home/a.b" cuts nothing. The first
    // character is kept as it is and the rest lowered, accented letters included: "MyProgram"
    // becomes "Myprogram".
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/tambrix/tambrix", "tambrix"},
        {"C:/Program Files/TAMB.EXE", "Tamb"},
        {"/usr/bin/Tambrix.Old.exe", "Tambrix"},
        {"/home/a.b/MyProgram", "Myprogram"},
        {"/x/ÉKEZETES.bin", "Ékezetes"},
        {"/x/.hidden", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(Application::TitleFromPath(path), title) << path;
}

} // namespace
} // namespace tambrix
