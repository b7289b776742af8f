#pragma once

#include "platform/controls/CloseQueryGate.h"
#include "platform/controls/FormShowing.h"
#include "platform/controls/windows/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tagMSG;

namespace tambrix {

// The window on Win32: a window of its own class around the client area; its rules, the keyboard's
// among them (TranslateKey), are in docs/controls.md.
class TForm : public FormShowing {
public:
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    NativeWindow Handle() const { return handle_; }
    ControlParent* Client() const { return client_.get(); }

    // The outer frame on the screen, in layout pixels (DisplayScale.h), as the controls' bounds.
    void SetBounds(int left, int top, int width, int height);
    int OuterWidth() const;
    int OuterHeight() const;

    // The DPI that the window is shown at; its controls are laid out for it.
    int Dpi() const { return dpi_; }

    // A name to find the window by (tests, the accessibility tree).
    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);

    // The character height of the window's own font; controls start with it.
    int FontHeight() const { return 11; }

    // Tab stops are the controls with TabStop().
    void SetTabOrder(std::vector<Control*> controls) { tabOrder_ = std::move(controls); }
    const std::vector<Control*>& TabOrder() const { return tabOrder_; }

    void Hide();
    bool OnScreen() const override;

    bool Close();
    // The close query alone, without the quit request: the session's end asks it first and
    // confirms the end later. Returns whether the window may close.
    bool CloseQuery();

    void SelectNext(Control* from, bool forward, bool tabStopsOnly);

    // Clicks the button whose accelerator `letter` is (letter case ignored). Returns whether one
    // matched.
    bool ClickAccelerator(wchar_t letter);

    void UpdateScrollRange() override;

    // True while the focus comes back to a control because the window was activated again.
    bool RestoringFocus() const { return restoringFocus_; }

    std::function<void(bool& canClose)> OnCloseQuery;
    // The user's regional settings have changed (the decimal separator among them).
    std::function<void()> OnSettingChange;
    // The session's end as the system tells it, for SessionEndRequest: the question, answered
    // with whether the session may end, and the confirmation (false: the session goes on).
    // Unset, the system's default answers.
    std::function<bool()> OnQueryEndSession;
    std::function<void(bool ending)> OnEndSession;

    // The keyboard rules for one message taken from the queue; true when the key is used up.
    static bool TranslateKey(const tagMSG& message);

private:
    std::vector<BuddySpinner*> Spinners() const override;
    void PutOnScreen() override;
    void Activate(Control* focus) override;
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
    // The window went to a display of another scale (WM_DPICHANGED): everything is laid out for
    // `dpi` and the window takes the system's rectangle for it (screen coordinates).
    void DpiChanged(int dpi, int left, int top, int width, int height);

    NativeWindow handle_ = nullptr;
    std::unique_ptr<ControlParent> client_;
    NativeWindow focusBeforeDeactivation_ = nullptr;
    std::vector<Control*> tabOrder_;
    CloseQueryGate closeQuery_;
    std::string name_;
    int extentWidth_ = 0;
    int extentHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int dpi_ = 96;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool restoringFocus_ = false;
    bool updatingScrollBars_ = false;
};

} // namespace tambrix
