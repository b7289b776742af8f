#pragma once

#include "platform/controls/windows/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tagMSG;

namespace tambrix {

// A top-level window with absolutely placed controls. Controls are children of Client(); their
// positions are within the client area. The window is sizeable and shows scroll bars when it is
// smaller than its controls; no control moves or grows with it.
//
// Its keyboard rules (TranslateKey, applied by the message loop to every key before it is
// dispatched): Tab and Shift+Tab move through the tab stops in tab order; Alt plus a button's
// accelerator clicks it wherever the focus is; a control with the focus gets the key first (a
// button clicks on Enter or its accelerator alone, moves the focus on the arrow keys; the tempo
// field steps its spinner on Up and Down). Enter and Escape click nothing elsewhere.
class TForm {
public:
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

    TForm();
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    NativeWindow Handle() const { return handle_; }
    ControlParent* Client() const { return client_.get(); }

    // Position and outer size (frame and title bar included).
    void SetBounds(int left, int top, int width, int height);
    int OuterWidth() const;
    int OuterHeight() const;

    // A name to find the window by (tests, the accessibility tree).
    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);

    // The character height of the window's own font; controls start with it.
    int FontHeight() const { return 11; }

    // The control that gets the focus when the window is first shown, unless OnShow moved it.
    void SetActiveControl(Control* control) { activeControl_ = control; }
    Control* ActiveControl() const { return activeControl_; }

    // Every control that has a tab order, in that order; tab stops are those with TabStop().
    void SetTabOrder(std::vector<Control*> controls) { tabOrder_ = std::move(controls); }
    const std::vector<Control*>& TabOrder() const { return tabOrder_; }

    // The showing sequence: the controls' native creation (a spinner writes its position into
    // its field), OnShow, then the window goes on the screen and gets the focus. From the start
    // of this sequence the window counts as visible, so OnShow may move the focus.
    void Show();
    void Hide();
    // True once the showing sequence has begun.
    bool CountsAsVisible() const { return showing_ || OnScreen(); }
    bool OnScreen() const;

    // Asks the window to close; every way of closing (Exit, the close box, Alt+F4, the system
    // menu, the taskbar) comes here: the close query, and on a granted close the application's
    // quit request. A query that fails is reported in the error box and the window stays. A
    // request that comes while that box is showing is dropped: the box already says why the
    // window stays. Returns whether the close was granted.
    bool Close();
    // The close query alone, without the quit request: the session's end asks it first and
    // confirms the end later. Returns whether the window may close.
    bool CloseQuery();

    // Moves the focus from `from` to the next (or previous) control in tab order; with
    // tabStopsOnly false, controls that are no tab stops count as well (arrow keys on buttons).
    void SelectNext(Control* from, bool forward, bool tabStopsOnly);

    // Clicks the button whose accelerator `letter` is (letter case ignored). Returns whether one
    // matched.
    bool ClickAccelerator(wchar_t letter);

    // Called by FocusControl while the window is being shown but not yet on the screen.
    void SetPendingFocus(Control* control) { pendingFocus_ = control; }

    // The scroll range: the extent of the controls.
    void UpdateScrollRange();

    // True while the focus comes back to a control because the window was activated again.
    bool RestoringFocus() const { return restoringFocus_; }

    std::function<void()> OnShow;
    std::function<void(bool& canClose)> OnCloseQuery;
    // The user's regional settings have changed (the decimal separator among them).
    std::function<void()> OnSettingChange;

    // The keyboard rules for one message taken from the queue; true when the key is used up.
    static bool TranslateKey(const tagMSG& message);

private:
    static std::intptr_t __stdcall Procedure(NativeWindow window, unsigned message,
                                             std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    bool TranslateOwnKey(const tagMSG& message);
    void ApplyBorderIcons();
    void UpdateScrollBars();
    void Scroll(int bar, unsigned request);
    void ScrollTo(int x, int y);
    void EnsureVisible(Control* control);
    void Activated(bool active);

    NativeWindow handle_ = nullptr;
    std::unique_ptr<ControlParent> client_;
    Control* activeControl_ = nullptr;
    Control* pendingFocus_ = nullptr;
    NativeWindow focusBeforeDeactivation_ = nullptr;
    std::vector<Control*> tabOrder_;
    std::string name_;
    int extentWidth_ = 0;
    int extentHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool showing_ = false;
    bool closeQueryUnderWay_ = false;
    bool restoringFocus_ = false;
    bool updatingScrollBars_ = false;
};

} // namespace tambrix
