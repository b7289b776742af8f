// The main window's layout: every control's kind, place, size, text, font, colour and tab
// settings, the window's own settings, and the order of its creation and showing events. The
// spinner's first write is proved here only for its place in the showing order.
#include "engine/MetronomeState.h"
#include "platform/controls/Application.h"
#include "platform/controls/qt/ProgramIcon.h"
#include "platform/core/Errors.h"
#include "tests/support/WindowFixture.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace tambrix {
namespace {

// SetUp stops at Create, so a test begins with a window that is made but not yet shown. Tests can
// then look at it, or change its state and handlers, before they call ShowWindow themselves.
class LayoutTest : public test::WindowTest {
protected:
    void SetUp() override { Create(); }

    // Waits until the window system has exposed the window, because frame geometry, focus and
    // scroll bars are only settled then. ASSERT_TRUE needs a function returning void, and when it
    // fails it ends this helper, not the calling test.
    void ShowWindow() {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
};

enum class Kind { Label, Button, Edit, List, Spinner };

// One expected control. The null, 0 and -1 marks either skip a check (text, fontHeight) or stand
// for an expected absence (tabOrder).
struct ControlRow {
    const char* name;
    Kind kind;
    QRect geometry;
    const char* text; // nullptr: none, or replaced during start-up
    int fontHeight;   // 0: none of its own
    int tabOrder;     // -1: none
    bool tabStop;
};

// The layout's table; labels size themselves to their text.
const ControlRow kControls[] = {
    {"soundListHeading", Kind::Label, {26, 16, 108, 16}, "Hangfájlok (*.wav)", 13, -1, false},
    {"soundNameHeading", Kind::Label, {170, 16, 68, 16}, "Kiválasztva", 13, -1, false},
    {"tempoHeading", Kind::Label, {168, 86, 32, 16}, "Tamb", 13, -1, false},
    {"readout", Kind::Label, {174, 150, 0, 16}, "", 13, -1, false},
    {"soundList", Kind::List, {24, 40, 121, 185}, nullptr, 13, 3, true},
    {"soundNameField", Kind::Edit, {168, 40, 129, 28}, nullptr, 16, 4, false},
    {"testButton", Kind::Button, {320, 40, 92, 28}, "&Teszt", 13, 5, true},
    {"tempoField", Kind::Edit, {168, 108, 49, 32}, "90", 19, 6, true},
    {"tempoSpinner", Kind::Spinner, {217, 108, 24, 32}, nullptr, 0, 7, false},
    {"startButton", Kind::Button, {320, 112, 92, 28}, "&Start", 13, 0, true},
    {"stopButton", Kind::Button, {320, 152, 92, 28}, "Á&llj", 13, 1, true},
    {"exitButton", Kind::Button, {320, 192, 92, 28}, "&Kilépés", 13, 2, true},
};

// Tells the kind by dynamic_cast, so a control of a derived class passes too, and a null pointer
// matches no kind.
bool IsKind(QWidget* control, Kind kind) {
    switch (kind) {
    case Kind::Label:
        return dynamic_cast<TLabel*>(control) != nullptr;
    case Kind::Button:
        return dynamic_cast<TButton*>(control) != nullptr;
    case Kind::Edit:
        return dynamic_cast<TEdit*>(control) != nullptr;
    case Kind::List:
        return dynamic_cast<TListBox*>(control) != nullptr;
    case Kind::Spinner:
        return dynamic_cast<TUpDown*>(control) != nullptr;
    }
    return false;
}

// Gives an empty string for a list or a spinner; their table rows hold a null text, so that result
// is not compared.
std::string TextOf(QWidget* control) {
    if (auto* label = dynamic_cast<TLabel*>(control))
        return label->Caption();
    if (auto* button = dynamic_cast<TButton*>(control))
        return button->Caption();
    if (auto* edit = dynamic_cast<TEdit*>(control))
        return edit->Text();
    return {};
}

// Finds the controls by object name, so a renamed control fails here even if its member in the
// form is still right.
TEST_F(LayoutTest, EveryControlMatchesTheLayoutTable) {
    ShowWindow();
    const auto& order = form->TabOrder();
    for (const auto& row : kControls) {
        SCOPED_TRACE(row.name);
        auto* control = form->Client()->findChild<QWidget*>(QString::fromLatin1(row.name));
        // Ends the whole test at the first missing control, since the checks below dereference the
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(IsKind(control, row.kind));
        // findChild also searches deeper levels, so this makes sure that the control sits directly
        // on the client area, which its coordinates are relative to.
        EXPECT_EQ(control->parentWidget(), form->Client());
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            // The width follows the text in the stand-in face, within a few pixels of the
            // layout's; position and height stand.
            const QString caption = label->text();
            EXPECT_EQ(label->pos(), row.geometry.topLeft());
            EXPECT_EQ(label->height(), row.geometry.height());
            EXPECT_EQ(label->width(), label->TextSize(caption).width());
            // The readout starts with no text, so its row has width 0 and the label may be at most
            // 5 pixels wide; "Tamb" may take 27 to 37.
            EXPECT_NEAR(label->width(), row.geometry.width(), 5);
        } else {
            EXPECT_EQ(control->geometry(), row.geometry);
        }
        // Only a null pointer skips the check: the readout's "" is still compared, and proves that
        // it starts out empty.
        if (row.text) {
            EXPECT_EQ(TextOf(control), row.text);
        }
        if (row.fontHeight) {
            EXPECT_EQ(control->font().pixelSize(), row.fontHeight);
            // QFontInfo names the font that is really used, while the control's own font would
            // only repeat the family asked for.
            const QString family = QFontInfo(control->font()).family();
            EXPECT_TRUE(family == "FreeSans" || family == "Liberation Sans")
                << family.toStdString();
            EXPECT_FALSE(control->font().bold());
            EXPECT_FALSE(control->font().italic());
        }
        // The index in the form's tab order. A control that is not in it gives order.size(), which
        // is turned into the table's -1.
        const auto position = std::find(order.begin(), order.end(), control) - order.begin();
        EXPECT_EQ(position == static_cast<std::ptrdiff_t>(order.size()) ? -1 : position,
                  row.tabOrder);
        // Separate from the order above: soundNameField has place 4 yet is no tab stop, so it
        // counts as a position but Tab passes it by.
        EXPECT_EQ(bool(control->focusPolicy() & Qt::TabFocus), row.tabStop);
    }
}

TEST_F(LayoutTest, ControlsAreDeclaredAndMadeInTheLayoutsOrder) {
    const std::vector<QWidget*> declared = {
        form->startButton,  form->readout,          form->stopButton,       form->exitButton,
        form->soundList,    form->soundNameField,   form->testButton,       form->tempoField,
        form->tempoSpinner, form->soundListHeading, form->soundNameHeading, form->tempoHeading};
    const char* const names[] = {"startButton",      "readout",          "stopButton",
                                 "exitButton",       "soundList",        "soundNameField",
                                 "testButton",       "tempoField",       "tempoSpinner",
                                 "soundListHeading", "soundNameHeading", "tempoHeading"};
    // The two lists run in step, so a control added to one needs its name at the same place in the
    // other.
    for (std::size_t i = 0; i < declared.size(); ++i)
        EXPECT_EQ(declared[i]->objectName(), names[i]);

    // Creation order is stacking order, bottom first.
    QStringList made;
    // The cast drops children that are not widgets, which have no place in the stacking.
    for (QObject* child : form->Client()->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            made << widget->objectName();
    // The four labels come first, at the bottom, and the other controls follow in their tab order,
    // 0 to 7.
    EXPECT_EQ(made, (QStringList{"readout", "soundListHeading", "soundNameHeading", "tempoHeading",
                                 "startButton", "stopButton", "exitButton", "soundList",
                                 "soundNameField", "testButton", "tempoField", "tempoSpinner"}));
}

TEST_F(LayoutTest, NoTwoControlsOverlapAndTheSpinnerAdjoinsTheTempoField) {
    const auto controls = form->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
        for (QWidget* b : controls) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
            }
        }
    }
    // QRect::right() is the last column inside the rectangle: 168 + 49 - 1 = 216, so the spinner
    // has to begin at 217.
    EXPECT_EQ(form->tempoField->geometry().right() + 1, form->tempoSpinner->geometry().left());
    EXPECT_EQ(form->tempoField->width() + form->tempoSpinner->width(), 73);
}

TEST_F(LayoutTest, WindowSettings) {
    EXPECT_EQ(form->Caption(), "Tambrix  -  freeware  -   " + std::string(kMakerAddress));
    EXPECT_EQ(form->ActiveControl(), form->testButton);
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->Client()->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(form->soundList->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(form->soundNameField->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Midlight));
    EXPECT_TRUE(form->soundNameField->ReadOnly());
    EXPECT_FALSE(form->tempoField->ReadOnly());
    EXPECT_EQ(form->soundList->Hint(), "A program könyvárában található hangfájlok");
    // With no default button, Enter in a field or in the list has no button to click.
    for (TButton* button : form->Client()->findChildren<TButton*>()) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(form->tempoSpinner->Min(), 20);
    EXPECT_EQ(form->tempoSpinner->Max(), 400);
    EXPECT_EQ(form->tempoSpinner->Increment(), 10);
    EXPECT_EQ(form->tempoSpinner->Associate(), form->tempoField);

    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    // value(0) gives an invalid size when the icon has no sizes, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));

    // The settings above hold from creation on; the frame's place and size are read only once the
    // window is on screen, as they include the border and title bar.
    ShowWindow();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(193, 110));
    EXPECT_EQ(form->frameGeometry().size(), QSize(444, 278));
}

TEST_F(LayoutTest, StartUpTakesAwayMaximiseOnly) {
    EXPECT_EQ(form->BorderIcons(), TForm::biSystemMenu | TForm::biMinimize);
    const auto flags = form->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

    ShowWindow();
    form->setWindowState(Qt::WindowMaximized);
    // The window state can change back later, through events, so it is polled rather than read
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(form->windowState() & Qt::WindowMaximized); }));
}

TEST_F(LayoutTest, ScrollBarsAppearOnlyWhenTheWindowIsSmallerThanItsControls) {
    ShowWindow();
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    // Smaller both ways than the controls' extent, which reaches 320 + 92 = 412 across (the
    // right-hand buttons) and 40 + 185 = 225 down (the list).
    form->resize(300, 150);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return form->horizontalScrollBar()->isVisible() && form->verticalScrollBar()->isVisible();
    }));
    // No control moves or grows with the window.
    EXPECT_EQ(form->exitButton->geometry(), QRect(320, 192, 92, 28));
}

TEST_F(LayoutTest, ShowingWritesTheSpinnerBeforeOnShowAndFocusesTheTestButton) {
    // The spinner's write of its position (20) comes first, then OnShow puts the tempo back.
    std::vector<std::string> changes;
    // A copy taken before the handler is replaced; the new handler calls it, so the form's own
    // reaction to a change still runs.
    auto original = form->tempoField->OnChange;
    form->tempoField->OnChange = [&] {
        // Noted before the form's handler runs, so the text and the start-up flag are those at the
        // moment of the change.
        changes.push_back(form->tempoField->Text() + (State().StartingUp ? " starting" : ""));
        original();
    };
    // Differs from both the 90 that the field is created with and the spinner's 20, so the two
    // writes can be told apart.
    State().Tempo = 120;
    ShowWindow();
    EXPECT_EQ(changes, (std::vector<std::string>{"20 starting", "120 starting"}));
    // Both changes were noted with the flag still set; it has to be cleared by the time showing is
    // over.
    EXPECT_FALSE(State().StartingUp);
    EXPECT_EQ(form->tempoField->Text(), "120");
    EXPECT_EQ(form->focusWidget(), form->testButton);
    EXPECT_EQ(form->soundList->ItemIndex(), 0);
}

TEST_F(LayoutTest, FocusBeforeTheWindowIsShownThrows) {
    // The three calls cover a button, the list and an edit field. Each has its own try, so one
    // that does not throw is reported and the others are still tested.
    for (auto focus : std::vector<std::function<void()>>{[&] { form->startButton->SetFocus(); },
                                                         [&] { form->soundList->SetFocus(); },
                                                         [&] { form->tempoField->SetFocus(); }}) {
        try {
            focus();
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& error) {
            EXPECT_STREQ(error.what(), "Cannot focus a disabled or invisible window");
        }
    }
    // The same kind of call succeeds once the window is shown, so the exception depends on
    // visibility alone.
    ShowWindow();
    form->stopButton->SetFocus();
    EXPECT_EQ(form->focusWidget(), form->stopButton);
}

TEST_F(LayoutTest, TheListShowsItsHintAfterHalfASecondAndNoOtherControlDoes) {
    ShowWindow();
    // The user's pauses over a control are what is tested: they are real time.
    QTest::mouseMove(form->testButton);
    // Waits 200 ms past the list's delay, so a hint on the button would have had time to appear.
    QTest::qWait(TListBox::kHintDelayMs + 200);
    EXPECT_FALSE(QToolTip::isVisible());

    // The list's mouse events arrive at its viewport, the inner widget that shows the items, so
    // the pointer has to go there.
    QTest::mouseMove(form->soundList->viewport());
    // Half the delay must not be enough; the wait that follows covers the other half with time to
    // spare.
    QTest::qWait(TListBox::kHintDelayMs / 2);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000));
    EXPECT_EQ(QToolTip::text(), "A program könyvárában található hangfájlok");
    // The pointer stays where it is, so the hint has to go by itself once its duration is over;
    // the extra second allows for a slow machine.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !QToolTip::isVisible(); }, TListBox::kHintDurationMs + 1000));
}

} // namespace
} // namespace tambrix
