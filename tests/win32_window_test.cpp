// The main window on Win32's own controls, under Wine (or Windows): the layout to the pixel, the
// change and click rules, the list's type-ahead, the spinner's steps, the keyboard rules, the
// focus while hidden and the error box's text. Keys are posted to the window's queue and go
// through the same message handling as the user's keys. The handlers' own behaviour is proved on
// Linux (keys_test, selection_test, lifecycle_test); here the buttons' handlers are counters.
#include "platform/controls/Application.h"
#include "platform/controls/ApplicationInstance.h"
#include "platform/controls/CrossThreadWake.h"
#include "platform/controls/SessionEndRequest.h"
#include "platform/controls/WindowEventPump.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/Errors.h"
#include "platform/core/windows/WideText.h"
#include "tests/support/OtherThread.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/VirtualClock.h"
#include "ui/MainWindow.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <oleacc.h>
#include <string>
#include <thread>
#include <vector>

namespace tambrix {
namespace {

ApplicationInstance& App() {
    static int argc = 1;
    static char name[] = "win32_window_test";
    static char* argv[] = {name, nullptr};
    static ApplicationInstance instance(argc, argv);
    return instance;
}

bool HaveDisplay() {
    App();
    // A window can be made only where the system has a display (Wine: an X display).
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
}

class Win32WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay())
            GTEST_SKIP() << "no display: run with DISPLAY set (Xvfb) under Wine";
        for (const char* name : {"Perem.wav", "Cintanyer.wav", "Pad.wav"})
            dir.Write(std::string("Hangok/") + name, "RIFF");
        timeAndEvents.clock = &clock;
        timeAndEvents.pump = &pump;
        form = std::make_unique<MainWindow>(timeAndEvents, nullptr, dir.Path());
        for (TButton* button :
             {form->startButton, form->stopButton, form->exitButton, form->testButton})
            button->OnClick = [this, button] { ++clicks[button->Name()]; };
        form->soundList->OnClick = [this] { ++listClicks; };
        form->Show();
        pump.ProcessMessages();
    }

    void TearDown() override {
        form.reset();
        Application::ClearTerminate();
    }

    // Posts a message to the focused control and handles everything it leads to, as the message
    // loop does. `held` keys are down meanwhile (Shift for Shift+Tab).
    void Post(UINT message, WPARAM wParam, LPARAM lParam = 0, std::vector<int> held = {}) {
        BYTE state[256] = {};
        for (int key : held)
            state[key] = 0x80;
        SetKeyboardState(state);
        PostMessageW(GetFocus(), message, wParam, lParam);
        pump.ProcessMessages();
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    void KeyDown(int key, std::vector<int> held = {}) { Post(WM_KEYDOWN, key, 1, held); }
    void Type(wchar_t character) { Post(WM_CHAR, character, 1); }
    // Alt plus a letter, as TranslateMessage delivers it.
    void AltType(wchar_t character) { Post(WM_SYSCHAR, character, 1 | (1 << 29), {VK_MENU}); }

    std::string Focused() const {
        Control* control = Control::FromHandle(GetFocus());
        return control ? control->Name() : std::string("none");
    }

    test::TempProgramDir dir;
    test::VirtualClock clock;
    WindowEventPump pump;
    TimeAndEvents timeAndEvents;
    std::unique_ptr<MainWindow> form;
    std::map<std::string, int> clicks;
    int listClicks = 0;
};

TEST_F(Win32WindowTest, ControlsSitWhereTheLayoutPutsThem) {
    struct Place {
        Control* control;
        int left, top, width, height;
    };
    const Place places[] = {
        {form->soundList, 24, 40, 121, 185},       {form->soundNameField, 168, 40, 129, 28},
        {form->testButton, 320, 40, 92, 28},       {form->tempoField, 168, 108, 49, 32},
        {form->tempoSpinner, 217, 108, 24, 32},    {form->startButton, 320, 112, 92, 28},
        {form->stopButton, 320, 152, 92, 28},      {form->exitButton, 320, 192, 92, 28},
        {form->soundListHeading, 26, 16, 108, 16}, {form->soundNameHeading, 170, 16, 68, 16},
        {form->tempoHeading, 168, 86, 32, 16},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.control->Name());
        EXPECT_EQ(place.control->Left(), place.left);
        EXPECT_EQ(place.control->Top(), place.top);
        EXPECT_EQ(place.control->Height(), place.height);
        // A label's width is its text's, in whatever face stands in for the layout's.
        if (dynamic_cast<TLabel*>(place.control))
            EXPECT_NEAR(place.control->Width(), place.width, 5);
        else
            EXPECT_EQ(place.control->Width(), place.width);
    }
    EXPECT_EQ(form->readout->Width(), 0); // emptied at start-up
    EXPECT_EQ(form->OuterWidth(), 444);
    EXPECT_EQ(form->OuterHeight(), 278);
    EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
    EXPECT_EQ(Focused(), "testButton");
}

TEST_F(Win32WindowTest, ChangeEventsComeOnlyForRealChangesAndProgramSelectionsClickNothing) {
    int changes = 0;
    form->tempoField->OnChange = [&changes] { ++changes; };
    form->tempoField->SetText("90"); // what it shows
    EXPECT_EQ(changes, 0);
    form->tempoField->SetText("100");
    EXPECT_EQ(changes, 1);
    form->tempoField->SetFocus();
    Type(L'5'); // the whole text was selected by the focus: typed over
    EXPECT_EQ(form->tempoField->Text(), "5");
    EXPECT_EQ(changes, 2);

    for (int index : {2, 0, -1, 3, 3})
        form->soundList->SetItemIndex(index);
    EXPECT_EQ(form->soundList->ItemIndex(), 3);
    form->soundList->Items().Clear();
    EXPECT_EQ(form->soundList->ItemIndex(), -1);
    EXPECT_EQ(listClicks, 0);
}

TEST_F(Win32WindowTest, TypeAheadSelectsTheFirstEntryWithThePrefixAndClicksForEveryFind) {
    // Alapértelmezett, Cintanyer.wav, Pad.wav, Perem.wav, PC hangszóró (the folder's order).
    ASSERT_EQ(form->soundList->Items().Count(), 5);
    const int perem = form->soundList->Items().IndexOf("Perem.wav");
    const int pad = form->soundList->Items().IndexOf("Pad.wav");
    form->soundList->SetFocus();
    struct Step {
        wchar_t key;
        int selected;
        int clicks;
    };
    const Step steps[] = {
        {L'p', pad, 1},    // the first entry that begins with P
        {L'E', perem, 2},  // "pe", letter case ignored
        {L'x', perem, 2},  // "pex": none, the selection stays
        {L'\b', perem, 3}, // back to "pe"
        {L'\b', pad, 4},   // "p" again
    };
    for (const Step& step : steps) {
        Type(step.key);
        EXPECT_EQ(form->soundList->ItemIndex(), step.selected) << "after " << char(step.key);
        EXPECT_EQ(listClicks, step.clicks) << "after " << char(step.key);
    }
    Type(L'\b'); // the prefix emptied: the first entry
    EXPECT_EQ(form->soundList->ItemIndex(), 0);
    EXPECT_EQ(listClicks, 5);
    // A click on an entry clicks, also on the one selected; below the last entry nothing.
    const auto click = [this](int y) {
        const LPARAM point = MAKELPARAM(10, y);
        PostMessageW(form->soundList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(form->soundList->Handle(), WM_LBUTTONUP, 0, point);
        pump.ProcessMessages();
    };
    const int entryHeight =
        static_cast<int>(SendMessageW(form->soundList->Handle(), LB_GETITEMHEIGHT, 0, 0));
    click(entryHeight + entryHeight / 2);
    click(entryHeight + entryHeight / 2);
    EXPECT_EQ(form->soundList->ItemIndex(), 1);
    EXPECT_EQ(listClicks, 7);
    click(170); // the list's empty space
    EXPECT_EQ(listClicks, 7);
    EXPECT_EQ(form->soundList->ItemIndex(), 1);
    Sleep(TListBox::kTypeAheadPauseMs + 50); // a pause starts a new prefix
    Type(L'c');
    EXPECT_EQ(form->soundList->Items()[form->soundList->ItemIndex()], "Cintanyer.wav");
    Type(L'c'); // "cc" finds nothing
    EXPECT_EQ(listClicks, 8);
}

TEST_F(Win32WindowTest, SpinnerStepsByTenWithinItsRangeFromTheFieldsNumber) {
    struct Case {
        const char* shown;
        int direction;
        const char* after;
    };
    const Case cases[] = {
        {"90", +1, "100"},    {"395", +1, "400"}, {"400", +1, "400"},
        {"20", -1, "20"},     {"25", -1, "20"},   {"1000", -1, "400"},
        {" 120 ", -1, "110"}, {"abc", +1, "120"}, // no number: from the spinner's own position, the
                                                  // last step's
    };
    for (const Case& c : cases) {
        form->tempoField->SetText(c.shown);
        form->tempoSpinner->Step(c.direction);
        EXPECT_EQ(form->tempoField->Text(), c.after) << c.shown << " " << c.direction;
    }
    // Up and Down in the field step it too, once per key.
    int changes = 0;
    form->tempoField->OnChange = [&changes] { ++changes; };
    form->tempoField->SetFocus();
    form->tempoField->SetText("200");
    KeyDown(VK_UP);
    KeyDown(VK_DOWN);
    KeyDown(VK_DOWN);
    EXPECT_EQ(form->tempoField->Text(), "190");
    EXPECT_EQ(changes, 4);
}

TEST_F(Win32WindowTest, TabVisitsTheTabStopsInOrderAndArrowsOnButtonsVisitEveryControl) {
    const std::vector<std::string> forward = {"tempoField", "startButton", "stopButton",
                                              "exitButton", "soundList",   "testButton"};
    for (const std::string& next : forward) {
        KeyDown(VK_TAB);
        EXPECT_EQ(Focused(), next);
    }
    KeyDown(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Focused(), "soundList");

    form->testButton->SetFocus();
    KeyDown(VK_LEFT); // the read-only field is no tab stop, but arrows count it
    EXPECT_EQ(Focused(), "soundNameField");
    form->startButton->SetFocus();
    KeyDown(VK_UP); // round to the last control: the spinner
    EXPECT_EQ(Focused(), "tempoSpinner");
    form->exitButton->SetFocus();
    KeyDown(VK_DOWN);
    EXPECT_EQ(Focused(), "soundList");
    EXPECT_TRUE(clicks.empty());
}

// What a screen reader gets for a control: the object the system hands out for its window.
struct Accessible {
    long role = 0;
    std::string name, description, value;
};

Accessible AccessibleOf(const Control* control) {
    IAccessible* object = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(control->Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    Accessible got;
    if (!object)
        return got;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        got.role = role.lVal;
    const auto text = [&](auto get, std::string& into) {
        BSTR value = nullptr;
        if ((object->*get)(self, &value) == S_OK && value) {
            into = Utf8FromWide(std::wstring(value, SysStringLen(value)));
            SysFreeString(value);
        }
    };
    text(&IAccessible::get_accName, got.name);
    text(&IAccessible::get_accDescription, got.description);
    text(&IAccessible::get_accValue, got.value);
    object->Release();
    return got;
}

TEST_F(Win32WindowTest, ScreenReadersGetTheHeadingsNamesTheHintAndASpinButton) {
    const Accessible list = AccessibleOf(form->soundList);
    EXPECT_EQ(list.name, "Hangfájlok (*.wav)");
    EXPECT_EQ(list.description, "A program könyvárában található hangfájlok");
    EXPECT_EQ(AccessibleOf(form->soundNameField).name, "Kiválasztva");
    EXPECT_EQ(AccessibleOf(form->tempoField).name, "Tamb");
    const Accessible spinner = AccessibleOf(form->tempoSpinner);
    EXPECT_EQ(spinner.role, ROLE_SYSTEM_SPINBUTTON);
    EXPECT_EQ(spinner.name, "Tamb");
    EXPECT_EQ(spinner.value, "90");
    // The buttons and the readout keep the system's own names: their captions.
    EXPECT_EQ(AccessibleOf(form->startButton).name, "Start");
    form->readout->SetCaption("Tény: 90,0");
    EXPECT_EQ(AccessibleOf(form->readout).name, "Tény: 90,0");
    // The value and a heading's new caption are read anew at each question.
    form->tempoSpinner->Step(+1);
    EXPECT_EQ(AccessibleOf(form->tempoSpinner).value, "100");
    form->tempoHeading->SetCaption("Tempó");
    EXPECT_EQ(AccessibleOf(form->tempoField).name, "Tempó");
    EXPECT_EQ(AccessibleOf(form->tempoSpinner).name, "Tempó");
}

TEST_F(Win32WindowTest, AcceleratorsEnterAndEscapeClickAsTheLayoutSays) {
    struct Case {
        Control* focus;
        UINT message; // WM_SYSCHAR: with Alt; WM_CHAR: alone; WM_KEYDOWN: a key
        WPARAM key;
        const char* clicked; // nullptr: nothing
    };
    const Case cases[] = {
        {form->tempoField, WM_SYSCHAR, L's', "startButton"},
        {form->soundList, WM_SYSCHAR, L'K', "exitButton"},
        {form->soundNameField, WM_SYSCHAR, L'l', "stopButton"},
        {form->stopButton, WM_CHAR, L'S', "startButton"},
        {form->startButton, WM_CHAR, L't', "testButton"},
        {form->startButton, WM_CHAR, L'q', nullptr},
        {form->startButton, WM_KEYDOWN, VK_RETURN, "startButton"},
        {form->exitButton, WM_KEYDOWN, VK_ESCAPE, nullptr},
        {form->soundList, WM_KEYDOWN, VK_RETURN, nullptr},
        {form->tempoField, WM_KEYDOWN, VK_RETURN, nullptr},
    };
    for (const Case& c : cases) {
        clicks.clear();
        c.focus->SetFocus();
        if (c.message == WM_SYSCHAR)
            AltType(static_cast<wchar_t>(c.key));
        else
            Post(c.message, c.key, 1);
        std::map<std::string, int> expected;
        if (c.clicked)
            expected[c.clicked] = 1;
        EXPECT_EQ(clicks, expected) << c.focus->Name() << " key " << c.key;
    }
    // Space presses the focused button and clicks it as it comes up.
    clicks.clear();
    form->stopButton->SetFocus();
    KeyDown(VK_SPACE);
    Post(WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"stopButton", 1}}));
    // A letter alone in the tempo field is typed, not an accelerator.
    clicks.clear();
    form->tempoField->SetFocus();
    Type(L's');
    EXPECT_EQ(form->tempoField->Text(), "s");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Win32WindowTest, EveryWayOfClosingAsksTheCloseQueryAndTheSessionsEndWaitsForARefusal) {
    const SessionEndRequest sessionEnd(*form);
    int queries = 0;
    bool grant = false;
    form->OnCloseQuery = [&](bool& canClose) {
        ++queries;
        canClose = grant;
    };
    // Log-off or shut-down asks first; a refused close asks the system to wait.
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0); // the close box, Alt+F4, the system menu
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(Application::Terminated());
    EXPECT_TRUE(IsWindowVisible(form->Handle()));

    grant = true;
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_FALSE(Application::Terminated());               // the end is not confirmed yet
    SendMessageW(form->Handle(), WM_ENDSESSION, FALSE, 0); // another program refused
    EXPECT_FALSE(Application::Terminated());
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(form->Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(Application::Terminated());
    Application::ClearTerminate();
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(queries, 5);
    EXPECT_TRUE(Application::Terminated());
    EXPECT_TRUE(IsWindowVisible(form->Handle())); // the window stays until the program ends
}

TEST_F(Win32WindowTest, RegionalSettingsChangesReachTheWindowAndASmallWindowScrolls) {
    int settingChanges = 0;
    form->OnSettingChange = [&settingChanges] { ++settingChanges; };
    SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    EXPECT_EQ(settingChanges, 1);

    const auto bars = [this] {
        return GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    };
    EXPECT_EQ(bars(), 0);
    form->SetBounds(193, 110, 250, 150);
    EXPECT_EQ(bars(), WS_HSCROLL | WS_VSCROLL);
    SendMessageW(form->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    POINT origin{0, 0};
    MapWindowPoints(form->Client()->Handle(), form->Handle(), &origin, 1);
    EXPECT_LT(origin.y, 0); // the controls moved up together, none of them by itself
    EXPECT_EQ(form->exitButton->Top(), 192);
    form->SetBounds(193, 110, 444, 278);
    EXPECT_EQ(bars(), 0);
}

// A move to a display of another scale, as the system reports it (WM_DPICHANGED): every control
// at its scaled place in its scaled font, every text inside its control's frame in that font, the
// window in the system's rectangle with no scroll bars, the layout's own coordinates unchanged;
// back at 96 DPI the layout is the one at 96 to the pixel.
TEST_F(Win32WindowTest, AMoveToAnotherScaleLaysTheWindowOutAgain) {
    const auto scaled = [](int length, int dpi) { return MulDiv(length, dpi, 96); };
    struct Place {
        Control* control;
        int left, top, width, height, font;
    };
    const Place places[] = {
        {form->soundList, 24, 40, 121, 185, 13},   {form->soundNameField, 168, 40, 129, 28, 16},
        {form->testButton, 320, 40, 92, 28, 13},   {form->tempoField, 168, 108, 49, 32, 19},
        {form->tempoSpinner, 217, 108, 24, 32, 0}, {form->startButton, 320, 112, 92, 28, 13},
        {form->stopButton, 320, 152, 92, 28, 13},  {form->exitButton, 320, 192, 92, 28, 13},
    };
    TLabel* const labels[] = {form->soundListHeading, form->soundNameHeading, form->tempoHeading};
    const auto fontOf = [](Control* control) {
        return reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0));
    };
    const auto characterHeight = [&](Control* control) {
        LOGFONTW font{};
        GetObjectW(fontOf(control), sizeof font, &font);
        return -font.lfHeight;
    };
    // The text as the control draws it, measured in the control's own font.
    const auto textExtent = [&](Control* control) {
        wchar_t text[64] = {};
        GetWindowTextW(control->Handle(), text, 64);
        std::wstring shown(text);
        if (dynamic_cast<TButton*>(control))
            shown.erase(shown.find(L'&'), 1);
        HDC dc = GetDC(control->Handle());
        const HGDIOBJ previous = SelectObject(dc, fontOf(control));
        SIZE extent{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(control->Handle(), dc);
        return SIZE{extent.cx, metrics.tmHeight};
    };
    for (const int dpi : {120, 144, 192, 96}) {
        SCOPED_TRACE(dpi);
        RECT suggested{100, 50, 100 + scaled(444, dpi), 50 + scaled(278, dpi)};
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(form->Dpi(), dpi);
        RECT frame{};
        GetWindowRect(form->Handle(), &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        EXPECT_EQ(frame.right, suggested.right);
        EXPECT_EQ(frame.bottom, suggested.bottom);
        EXPECT_EQ(GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
        for (const Place& place : places) {
            SCOPED_TRACE(place.control->Name());
            const Control::Bounds bounds = place.control->DeviceBounds();
            EXPECT_EQ(bounds.left, scaled(place.left, dpi));
            EXPECT_EQ(bounds.top, scaled(place.top, dpi));
            EXPECT_EQ(bounds.width, scaled(place.width, dpi));
            EXPECT_EQ(bounds.height, scaled(place.height, dpi));
            EXPECT_EQ(place.control->Left(), place.left);
            EXPECT_EQ(place.control->Width(), place.width);
            if (place.font == 0 || dynamic_cast<TListBox*>(place.control))
                continue;
            EXPECT_EQ(characterHeight(place.control), scaled(place.font, dpi));
            // Inside the frame: the field's sunken edge, the button's raised one.
            const SIZE text = textExtent(place.control);
            EXPECT_LE(text.cx, bounds.width - 2 * scaled(3, dpi));
            EXPECT_LE(text.cy, bounds.height - 2 * scaled(3, dpi));
        }
        EXPECT_EQ(characterHeight(form->soundList), scaled(13, dpi));
        for (TLabel* label : labels) {
            SCOPED_TRACE(label->Name());
            const TLabel::Size text = label->TextSize(label->Caption());
            const Control::Bounds bounds = label->DeviceBounds();
            EXPECT_EQ(characterHeight(label), scaled(13, dpi));
            EXPECT_EQ(bounds.width, text.width);
            EXPECT_EQ(bounds.height, std::max(text.height, scaled(16, dpi)));
        }
    }
    EXPECT_EQ(form->OuterWidth(), 444);
    EXPECT_EQ(form->OuterHeight(), 278);
}

TEST(Win32Focus, MovingTheFocusBeforeTheWindowIsShownFails) {
    if (!HaveDisplay())
        GTEST_SKIP() << "no display: run with DISPLAY set (Xvfb) under Wine";
    test::TempProgramDir dir;
    test::VirtualClock clock;
    WindowEventPump pump;
    TimeAndEvents timeAndEvents;
    timeAndEvents.clock = &clock;
    timeAndEvents.pump = &pump;
    MainWindow form(timeAndEvents, nullptr, dir.Path());
    try {
        form.soundList->SetFocus();
        FAIL() << "no error";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Cannot focus a disabled or invisible window");
    }
}

// Asks from other threads run the call on the window's thread, and only while its messages are
// serviced; asks made before it ran are answered by one run; once the
// wake is gone (one ask still pending), an ask does nothing.
TEST(Win32CrossThreadWake, AsksFromOtherThreadsRunTheCallOnTheWindowsThreadOnceAndNothingWhenGone) {
    if (!HaveDisplay())
        GTEST_SKIP() << "no display: run with DISPLAY set (Xvfb) under Wine";
    WindowEventPump pump;
    std::vector<DWORD> ranOn;
    std::function<void()> ask;
    const auto askFromAnotherThread = [&ask](int times) {
        test::CallFromAnotherThread(ask, times);
    };
    const auto serviceUntil = [&pump](const std::function<bool()>& done, int rounds = 200) {
        for (int i = 0; i < rounds && !done(); ++i) {
            pump.WaitForMessages(10);
            pump.ProcessMessages();
        }
        return done();
    };
    {
        const CrossThreadWake wake([&ranOn] { ranOn.push_back(GetCurrentThreadId()); });
        ask = wake.Asker();
        askFromAnotherThread(3);
        EXPECT_TRUE(ranOn.empty());
        EXPECT_TRUE(serviceUntil([&] { return !ranOn.empty(); }));
        serviceUntil([] { return false; }, 3);
        EXPECT_EQ(ranOn, std::vector<DWORD>{GetCurrentThreadId()});
        askFromAnotherThread(1);
        EXPECT_TRUE(serviceUntil([&] { return ranOn.size() == 2; }));
        askFromAnotherThread(1);
    }
    askFromAnotherThread(1);
    serviceUntil([] { return false; }, 3);
    EXPECT_EQ(ranOn.size(), 2u);
}

TEST(Win32Application, TheTitleIsTheFileNameAfterEitherSlash) {
    const std::pair<const char*, const char*> titles[] = {
        {"C:\\Program Files\\Tambrix\\TAMBRIX.EXE", "Tambrix"},
        {"C:/x.y/tamb.rix.exe", "tamb"},
        {"\\\\?\\D:\\Mappa\\ÁRVÍZ.exe", "Árvíz"},
        {"C:\\noext", "noext"},
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(Application::TitleFromPath(path), title) << path;
}

} // namespace
} // namespace tambrix
