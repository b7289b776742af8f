#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HWND__;
struct HFONT__;
struct HBRUSH__;
struct HDC__;

namespace tambrix {

class ControlParent;
class TForm;

// A native window handle, without the Windows headers in every file that names one.
using NativeWindow = HWND__*;

// The face that stands in for the layout's "MS Sans Serif" at a character height in device pixels
// (the negative lfHeight). One font per height, shared, alive until the program ends.
HFONT__* ControlFont(int pixelHeight);

// A native child window of a form's client area: the base of every control. The parent owns it
// (deletes it when the form goes). Its native window exists from construction on.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    NativeWindow Handle() const { return handle_; }
    ControlParent& Parent() const { return *parent_; }
    TForm& Form() const;

    // Position and size in the client area's coordinates, in layout pixels (DisplayScale.h): the
    // native window is placed at the form's scale, and placed again when that changes.
    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    struct Bounds {
        int left, top, width, height;
    };
    // The native window's place in the client area, in device pixels.
    Bounds DeviceBounds() const;

    // The control's font: the stand-in face at this character height in layout pixels.
    void SetFontHeight(int pixels);
    int FontHeight() const { return fontHeight_; }

    // Places the native window and sets its font again, at the form's present scale.
    void Rescale();

    // A name to find the control by (tests, the accessibility tree).
    void SetName(const std::string& name);
    const std::string& Name() const { return name_; }

    // What a screen reader says the control is, and what more it says of it; empty: what the
    // system's own object for the window says (see AccessibleObject.h).
    void SetAccessibleName(const std::string& name) { accessibleName_ = name; }
    void SetAccessibleDescription(const std::string& text) { accessibleDescription_ = text; }
    const std::string& AccessibleName() const { return accessibleName_; }
    const std::string& AccessibleDescription() const { return accessibleDescription_; }
    // The accessible role (ROLE_SYSTEM_*) and value of a control that tells its own; 0 and none:
    // the system's.
    virtual long AccessibleRole() const { return 0; }
    virtual std::optional<std::string> AccessibleValue() const { return std::nullopt; }

    // Moves the keyboard focus here; throws EInvalidOperation ("Cannot focus a disabled or
    // invisible window") while the window is not visible or the control cannot take the focus.
    void SetFocus();
    bool Focused() const;

    // Whether Tab stops here.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

    // Shown and enabled: the control can take the focus.
    bool CanFocus() const;

    // The window's keyboard rules, applied before the native control sees the key (see TForm).
    // Return true when the key is used up.
    virtual bool KeyDown(unsigned key, bool shift, bool control, bool alt);
    virtual bool Character(wchar_t character, bool control, bool alt);

    // What the native control tells its parent: WM_COMMAND notifications, WM_NOTIFY, and its
    // colours (a brush, or null for the system's).
    virtual void Command(unsigned code);
    virtual std::intptr_t Notify(const void* header);
    virtual HBRUSH__* Colours(HDC__* dc);

    // The control whose native window `window` is (or is inside), or null.
    static Control* FromHandle(NativeWindow window);

protected:
    Control(ControlParent* parent, const wchar_t* windowClass, unsigned long style,
            unsigned long extendedStyle, const std::string& text);

    // The native control's own messages, before its window procedure; DefaultProc passes one on.
    virtual std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t DefaultProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Runs when the font has changed.
    virtual void FontChanged() {}

private:
    static std::intptr_t __stdcall Subclass(NativeWindow window, unsigned message,
                                            std::uintptr_t wParam, std::intptr_t lParam,
                                            std::uintptr_t id, std::uintptr_t self);

    void Place();
    void ApplyFont();

    ControlParent* parent_;
    NativeWindow handle_ = nullptr;
    std::string name_;
    std::string accessibleName_;
    std::string accessibleDescription_;
    Bounds layoutBounds_{};
    int fontHeight_ = 0;
    bool tabStop_ = true;
};

// The client area of a form: the native window that holds the controls. It moves within the
// form when the form scrolls, so the controls' coordinates never change. It owns its controls.
class ControlParent {
public:
    explicit ControlParent(TForm& form);
    ~ControlParent();
    ControlParent(const ControlParent&) = delete;
    ControlParent& operator=(const ControlParent&) = delete;

    NativeWindow Handle() const { return handle_; }
    TForm& Form() const { return form_; }
    // The controls in the order of their creation.
    const std::vector<Control*>& Controls() const { return controls_; }

private:
    friend class Control;
    void Add(Control* control) { controls_.push_back(control); }
    void Remove(Control* control);
    static std::intptr_t __stdcall Procedure(NativeWindow window, unsigned message,
                                             std::uintptr_t wParam, std::intptr_t lParam);

    TForm& form_;
    NativeWindow handle_ = nullptr;
    std::vector<Control*> controls_;
    bool destroying_ = false;
};

// Moves the keyboard focus to `control`; see Control::SetFocus.
void FocusControl(Control* control);

} // namespace tambrix
