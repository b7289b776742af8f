#include "platform/controls/windows/Control.h"

#include "platform/controls/windows/AccessibleObject.h"
#include "platform/controls/windows/DisplayScale.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/Errors.h"
#include "platform/core/windows/WideText.h"

#include <algorithm>
#include <map>

namespace tambrix {
namespace {

constexpr wchar_t kClientClass[] = L"TambrixClientArea";
constexpr UINT_PTR kSubclassId = 1;
// The property that leads from a native window to its control.
constexpr wchar_t kControlProperty[] = L"TambrixControl";

void RegisterClientClass() {
    // Runs at the first call only. The result is kept, so after a failure later calls throw as
    // well, without another attempt.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&DefWindowProcW);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The window's colour is the system's colour of button faces.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClientClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw Exception("Cannot register the window class");
}

} // namespace

HFONT ControlFont(int pixelHeight) {
    // Controls of the same height share one handle, so a control must not delete the font it gets.
    static std::map<int, HFONT> fonts;
    const auto found = fonts.find(pixelHeight);
    if (found != fonts.end())
        return found->second;
    // A negative height asks for the character height without the internal leading, as the
    // layout gives it. "MS Sans Serif" is the bitmap face of those exact heights; where the system
    // maps it elsewhere (its TrueType successor, or a substitute), the mapper's choice stands.
    HFONT font = CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    fonts.emplace(pixelHeight, font);
    return font;
}

Control::Control(ControlParent* parent, const wchar_t* windowClass, unsigned long style,
                 unsigned long extendedStyle, const std::string& text)
    : parent_(parent) {
    // The window starts with no size, and SetBounds() places it later. A failure throws before
    // Add(), so the parent's list holds nothing of it.
    handle_ = CreateWindowExW(extendedStyle, windowClass, WideFromUtf8(text).c_str(),
                              WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent->Handle(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_)
        throw Exception("Cannot create the control's window");
    SetPropW(handle_, kControlProperty, this);
    SetWindowSubclass(handle_, &Control::Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    parent_->Add(this);
    // Inside this constructor the virtual FontChanged() resolves to Control's own empty version; a
    // derived class that depends on the font has to make its first adjustment itself.
    SetFontHeight(parent->Form().FontHeight());
}

Control::~Control() {
    parent_->Remove(this);
    if (handle_) {
        // The hook goes before the window: DestroyWindow() sends messages, and by now the derived
        // part with its WindowProc() override no longer exists.
        RemoveWindowSubclass(handle_, &Control::Subclass, kSubclassId);
        RemovePropW(handle_, kControlProperty);
        DestroyWindow(handle_);
    }
}

TForm& Control::Form() const {
    return parent_->Form();
}

void Control::SetBounds(int left, int top, int width, int height) {
    layoutBounds_ = {left, top, width, height};
    Place();
}

void Control::Place() {
    const int dpi = Form().Dpi();
    MoveWindow(handle_, DevicePixels(layoutBounds_.left, dpi), DevicePixels(layoutBounds_.top, dpi),
               DevicePixels(layoutBounds_.width, dpi), DevicePixels(layoutBounds_.height, dpi),
               TRUE);
}

Control::Bounds Control::DeviceBounds() const {
    RECT bounds{};
    GetWindowRect(handle_, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&bounds), 2);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

int Control::Left() const {
    return LayoutPixels(DeviceBounds().left, Form().Dpi());
}
int Control::Top() const {
    return LayoutPixels(DeviceBounds().top, Form().Dpi());
}
int Control::Width() const {
    return LayoutPixels(DeviceBounds().width, Form().Dpi());
}
int Control::Height() const {
    return LayoutPixels(DeviceBounds().height, Form().Dpi());
}

void Control::SetFontHeight(int pixels) {
    fontHeight_ = pixels;
    ApplyFont();
}

void Control::ApplyFont() {
    const HFONT font = ControlFont(DevicePixels(fontHeight_, Form().Dpi()));
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    FontChanged();
}

void Control::Rescale() {
    // The font last: a label takes its width from its text in the new font.
    Place();
    ApplyFont();
}

void Control::SetName(const std::string& name) {
    name_ = name;
}

void Control::SetFocus() {
    FocusControl(this);
}

bool Control::Focused() const {
    return GetFocus() == handle_;
}

bool Control::CanFocus() const {
    // Tests the control's own visibility bit rather than IsWindowVisible(), which needs every
    // ancestor to be visible too. A control on a form that is still being shown therefore
    // qualifies, as the pending focus in FocusControl() requires.
    return IsWindowEnabled(handle_) && (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE);
}

bool Control::KeyDown(unsigned, bool, bool, bool) {
    return false;
}

bool Control::Character(wchar_t, bool, bool) {
    return false;
}

void Control::Command(unsigned) {}

std::intptr_t Control::Notify(const void*) {
    return 0;
}

HBRUSH Control::Colours(HDC) {
    return nullptr;
}

Control* Control::FromHandle(NativeWindow window) {
    // A control's native window may hold windows of its own (e.g. a combo's edit): the nearest
    // one that is a control counts.
    for (HWND current = window; current; current = GetParent(current)) {
        // A window that is not a child, such as a top-level form, ends the search; for a popup,
        // GetParent() could return the owner and lead into an unrelated window.
        if (!(GetWindowLongW(current, GWL_STYLE) & WS_CHILD))
            return nullptr;
        if (void* control = GetPropW(current, kControlProperty))
            return static_cast<Control*>(control);
    }
    return nullptr;
}

std::intptr_t Control::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return DefaultProc(message, wParam, lParam);
}

std::intptr_t Control::DefaultProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return DefSubclassProc(handle_, message, wParam, lParam);
}

std::intptr_t Control::Subclass(NativeWindow window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam, std::uintptr_t, std::uintptr_t self) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &Control::Subclass, kSubclassId);
        RemovePropW(window, kControlProperty);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    auto* control = reinterpret_cast<Control*>(self);
    // Asked before the control's own procedure, so that every kind of control answers alike.
    std::intptr_t answer = 0;
    if (message == WM_GETOBJECT && AnswerAccessibleObject(*control, wParam, lParam, answer))
        return answer;
    return control->WindowProc(message, wParam, lParam);
}

ControlParent::ControlParent(TForm& form) : form_(form) {
    RegisterClientClass();
    handle_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClientClass, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, form.Handle(),
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_)
        throw Exception("Cannot create the window's client area");
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The class is registered with DefWindowProcW, so the messages sent during creation get
    // default handling and Procedure() takes over only from here.
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlParent::Procedure));
}

ControlParent::~ControlParent() {
    // Each control's destructor calls Remove(); the flag makes that call return at once, since the
    // loop below has already taken the pointer off the list.
    destroying_ = true;
    // The controls go in the reverse order of their creation.
    while (!controls_.empty()) {
        Control* control = controls_.back();
        controls_.pop_back();
        delete control;
    }
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

// Only takes the pointer off the list; the control is already being destroyed when it calls this.
void ControlParent::Remove(Control* control) {
    if (destroying_)
        return;
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

std::intptr_t ControlParent::Procedure(NativeWindow window, unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    switch (message) {
    case WM_COMMAND:
        // lParam is the window of the sending control; it is zero for menus and accelerators,
        // which get default handling.
        if (lParam != 0) {
            if (Control* control = Control::FromHandle(reinterpret_cast<HWND>(lParam))) {
                // The high word of wParam is the notification code: 0x03000000 gives
                // Command(0x0300).
                control->Command(HIWORD(wParam));
                return 0;
            }
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (Control* control = Control::FromHandle(header->hwndFrom))
            return control->Notify(header);
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        if (Control* control = Control::FromHandle(reinterpret_cast<HWND>(lParam))) {
            // wParam is the device context that the control is about to paint with, so Colours()
            // can set its text colour there. A null brush leads on to the default handling.
            if (HBRUSH brush = control->Colours(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void FocusControl(Control* control) {
    TForm& form = control->Form();
    // Both tests come before the postponement, so a control that cannot take the focus throws at
    // once instead of being remembered.
    if (!form.CountsAsVisible() || !control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!form.OnScreen()) {
        // Being shown: the focus is given once the window is on the screen.
        form.SetPendingFocus(control);
        return;
    }
    ::SetFocus(control->Handle());
}

} // namespace tambrix
