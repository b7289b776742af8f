#include "platform/controls/windows/TForm.h"

#include "platform/controls/Application.h"
#include "platform/controls/FocusOrder.h"
#include "platform/controls/windows/DisplayScale.h"
#include "platform/controls/windows/MessageLoop.h"
#include "platform/controls/windows/TButton.h"
#include "platform/controls/windows/TUpDown.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/Errors.h"
#include "platform/core/windows/WideText.h"

#include <algorithm>

namespace tambrix {
namespace {

constexpr wchar_t kFormClass[] = L"TambrixForm";
constexpr int kScrollLine = 16;

// Registers the class on the first call and keeps the result. A failed registration is kept too,
// so later calls throw again without another attempt.
ATOM FormClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        // Messages sent while the window is being created get the default handling; the
        // constructor installs Procedure once there is an object to receive them.
        windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&DefWindowProcW);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The program's icon, a resource of the executable; the window has none of its own.
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(
            windowClass.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush may be given as a system colour index plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass);
    }();
    if (atom == 0)
        throw Exception("Cannot register the window class");
    return atom;
}

// The class is compared before the user data is read: another window's user data could be anything
// and must not be cast to a TForm. The result is also null once the destructor has cleared the
// pointer.
TForm* FormOf(HWND window) {
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != FormClass())
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool KeyHeld(int key) {
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative. It
    // gives the state as of the message being handled, not the key's state at this instant.
    return GetKeyState(key) < 0;
}

} // namespace

TForm::TForm() {
    // The form's handle exists before its client area and its controls: they are its children.
    handle_ =
        CreateWindowExW(0, MAKEINTATOM(FormClass()), L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_)
        throw Exception("Cannot create the window");
    dpi_ = WindowDpi(handle_);
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm::Procedure));
    SendMessageW(handle_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(ControlFont(DevicePixels(FontHeight(), dpi_))), FALSE);
    client_ = std::make_unique<ControlParent>(*this);
    // The accelerators are shown underlined and the focus drawn from the start, not only once
    // the keyboard has been used.
    SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS),
                 0);
}

TForm::~TForm() {
    // The client area goes first, while its parent window still exists. With the user data cleared
    // next, the messages DestroyWindow sends fall through Procedure to the default handling
    // instead of reaching a half-destroyed object.
    client_.reset();
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // A window's rectangle is its outer size, frame and title bar included. It scales as a whole,
    // as the system scales a window that moves to a display of another scale.
    SetWindowPos(handle_, nullptr, DevicePixels(left, dpi_), DevicePixels(top, dpi_),
                 DevicePixels(width, dpi_), DevicePixels(height, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::OuterWidth() const {
    RECT bounds{};
    GetWindowRect(handle_, &bounds);
    return LayoutPixels(bounds.right - bounds.left, dpi_);
}

int TForm::OuterHeight() const {
    RECT bounds{};
    GetWindowRect(handle_, &bounds);
    return LayoutPixels(bounds.bottom - bounds.top, dpi_);
}

std::string TForm::Caption() const {
    // The buffer has room for the terminating null; the resize keeps only the characters copied,
    // so "Play" needs five places and ends with four.
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(
        GetWindowTextW(handle_, caption.data(), static_cast<int>(caption.size()))));
    return Utf8FromWide(caption);
}

void TForm::SetCaption(const std::string& caption) {
    SetWindowTextW(handle_, WideFromUtf8(caption).c_str());
}

void TForm::SetBorderIcons(int icons) {
    // The initial value, all three icons, matches the WS_OVERLAPPEDWINDOW style the window is
    // created with, so this shortcut holds from the first call.
    if (icons == borderIcons_)
        return;
    borderIcons_ = icons;
    ApplyBorderIcons();
}

void TForm::ApplyBorderIcons() {
    LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
    // The three bits are cleared together and then set from the mask, so an icon missing from it
    // is taken away: a mask of 3 leaves the system menu and minimise, without maximise.
    style &= ~static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (borderIcons_ & biSystemMenu)
        style |= WS_SYSMENU;
    if (borderIcons_ & biMinimize)
        style |= WS_MINIMIZEBOX;
    if (borderIcons_ & biMaximize)
        style |= WS_MAXIMIZEBOX;
    SetWindowLongPtrW(handle_, GWL_STYLE, style);
    // The system caches the frame; a changed style takes effect only after SWP_FRAMECHANGED.
    // Position, size and stacking order stay as they are.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::OnScreen() const {
    return IsWindowVisible(handle_) != FALSE;
}

std::vector<BuddySpinner*> TForm::Spinners() const {
    std::vector<BuddySpinner*> spinners;
    for (Control* control : client_->Controls()) {
        if (auto* spinner = dynamic_cast<TUpDown*>(control))
            spinners.push_back(spinner);
    }
    return spinners;
}

void TForm::PutOnScreen() {
    ShowWindow(handle_, SW_SHOWNORMAL);
}

void TForm::Activate(Control* focus) {
    SetForegroundWindow(handle_);
    if (focus && focus->CanFocus())
        ::SetFocus(focus->Handle());
    UpdateWindow(handle_);
}

void TForm::Hide() {
    ShowWindow(handle_, SW_HIDE);
}

bool TForm::Close() {
    return closeQuery_.Close(OnCloseQuery);
}

bool TForm::CloseQuery() {
    return closeQuery_.Ask(OnCloseQuery);
}

// Moves the focus from `from`, which is null when no control of the form has it, to the next
// control that can take it, and scrolls that control into view. Without a candidate the focus
// stays where it is.
void TForm::SelectNext(Control* from, bool forward, bool tabStopsOnly) {
    Control* next =
        NextInFocusOrder(tabOrder_, from, forward, [tabStopsOnly](const Control* candidate) {
            return candidate->CanFocus() && (!tabStopsOnly || candidate->TabStop());
        });
    if (!next)
        return;
    ::SetFocus(next->Handle());
    EnsureVisible(next);
}

bool TForm::ClickAccelerator(wchar_t letter) {
    // Other characters are left alone, so Alt+Space still reaches the system menu.
    if (!IsCharAlphaNumericW(letter))
        return false;
    // The first match in the order of the client area's controls wins; a button that cannot take
    // the focus is passed over. Case is ignored, so "p" clicks "&Play".
    for (Control* control : client_->Controls()) {
        auto* button = dynamic_cast<TButton*>(control);
        if (!button || !button->CanFocus())
            continue;
        const wchar_t accelerator = button->Accelerator();
        if (accelerator == 0 ||
            CompareStringOrdinal(&accelerator, 1, &letter, 1, TRUE) != CSTR_EQUAL)
            continue;
        Application::Guard([button] { button->Click(); });
        return true;
    }
    return false;
}

bool TForm::TranslateKey(const MSG& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        break;
    default:
        return false;
    }
    // The message is addressed to the window with the focus, often a control; the form is found
    // from its topmost ancestor. Keys for windows of another class are left to normal dispatch.
    TForm* form = FormOf(GetAncestor(message.hwnd, GA_ROOT));
    return form && form->TranslateOwnKey(message);
}

bool TForm::TranslateOwnKey(const MSG& message) {
    const bool shift = KeyHeld(VK_SHIFT);
    const bool control = KeyHeld(VK_CONTROL);
    const bool alt = message.message == WM_SYSCHAR || KeyHeld(VK_MENU);
    HWND focusWindow = GetFocus();
    // Null when the focus is outside this form or on the form's own window; Tab and the
    // accelerators work even then.
    Control* focused =
        focusWindow && IsChild(handle_, focusWindow) ? Control::FromHandle(focusWindow) : nullptr;
    switch (message.message) {
    case WM_KEYDOWN: {
        const auto key = static_cast<unsigned>(message.wParam);
        // Shift only reverses the direction. With Ctrl or Alt held, Tab goes on to the focused
        // control like other keys.
        if (key == VK_TAB && !control && !alt) {
            SelectNext(focused, !shift, true);
            return true;
        }
        if (focused && focused->KeyDown(key, shift, control, alt))
            return true;
        // No button is the default or the cancel button: Enter and Escape click nothing (and
        // do not reach a field, which would beep).
        return key == VK_RETURN || key == VK_ESCAPE;
    }
    case WM_SYSCHAR:
        // Alt plus a button's accelerator, wherever the focus is.
        return !control && ClickAccelerator(static_cast<wchar_t>(message.wParam));
    case WM_CHAR:
        return focused && focused->Character(static_cast<wchar_t>(message.wParam), control, alt);
    default:
        return false;
    }
}

void TForm::UpdateScrollRange() {
    int width = 0;
    int height = 0;
    for (Control* control : client_->Controls()) {
        if (!(GetWindowLongW(control->Handle(), GWL_STYLE) & WS_VISIBLE))
            continue;
        const Control::Bounds bounds = control->DeviceBounds();
        width = std::max(width, bounds.left + bounds.width);
        height = std::max(height, bounds.top + bounds.height);
    }
    extentWidth_ = width;
    extentHeight_ = height;
    UpdateScrollBars();
}

void TForm::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area, which comes back here: the nested call
    // sets the bars for the new size, and this one then places the client area for it.
    if (updatingScrollBars_ || !client_)
        return;
    updatingScrollBars_ = true;
    // A bar that appears takes room from the other direction and may make the second bar
    // necessary, so the ranges are set again until the client size holds still, in three passes at
    // most. The WM_SIZE messages this causes return at the flag above.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(handle_, &client);
        const int width = client.right;
        const int height = client.bottom;
        // With an extent of 500 and a client width of 400 the offset stays within 0 to 100; when
        // everything fits it is 0. This also pulls the offset back when the window grows.
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, extentWidth_ - width));
        scrollY_ = std::clamp(scrollY_, 0, std::max(0, extentHeight_ - height));
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range is inclusive and the last reachable position is nMax - nPage + 1: 499 - 400 +
        // 1 = 100, the same limit as the clamp. A page that covers the whole range hides the bar.
        info.nMax = std::max(0, extentWidth_ - 1);
        info.nPage = static_cast<UINT>(std::max(0, width));
        info.nPos = scrollX_;
        SetScrollInfo(handle_, SB_HORZ, &info, TRUE);
        info.nMax = std::max(0, extentHeight_ - 1);
        info.nPage = static_cast<UINT>(std::max(0, height));
        info.nPos = scrollY_;
        SetScrollInfo(handle_, SB_VERT, &info, TRUE);
        RECT after{};
        GetClientRect(handle_, &after);
        if (after.right == width && after.bottom == height)
            break;
    }
    RECT client{};
    GetClientRect(handle_, &client);
    // Scrolling moves the whole client area up and left by the offsets. It is made at least as
    // large as the visible part, so it fills the form when the controls need less.
    SetWindowPos(client_->Handle(), nullptr, -scrollX_, -scrollY_,
                 std::max(extentWidth_, static_cast<int>(client.right)),
                 std::max(extentHeight_, static_cast<int>(client.bottom)),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    updatingScrollBars_ = false;
}

void TForm::Scroll(int bar, unsigned request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= DevicePixels(kScrollLine, dpi_);
        break;
    case SB_LINEDOWN:
        position += DevicePixels(kScrollLine, dpi_);
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    if (bar == SB_HORZ)
        ScrollTo(position, scrollY_);
    else
        ScrollTo(scrollX_, position);
}

void TForm::ScrollTo(int x, int y) {
    scrollX_ = x;
    scrollY_ = y;
    UpdateScrollBars();
}

void TForm::EnsureVisible(Control* control) {
    RECT client{};
    GetClientRect(handle_, &client);
    const Control::Bounds bounds = control->DeviceBounds();
    int x = scrollX_;
    int y = scrollY_;
    if (bounds.left < x)
        x = bounds.left;
    else if (bounds.left + bounds.width > x + client.right)
        x = bounds.left + bounds.width - client.right;
    if (bounds.top < y)
        y = bounds.top;
    else if (bounds.top + bounds.height > y + client.bottom)
        y = bounds.top + bounds.height - client.bottom;
    if (x != scrollX_ || y != scrollY_)
        ScrollTo(x, y);
}

void TForm::Activated(bool active) {
    if (!active) {
        // The focus comes back to this control when the window is active again.
        HWND focus = GetFocus();
        // A focus outside the form is not recorded, so the last control remembered stays.
        if (focus && IsChild(handle_, focus))
            focusBeforeDeactivation_ = focus;
        return;
    }
    NoteUserActivity();
}

void TForm::DpiChanged(int dpi, int left, int top, int width, int height) {
    if (dpi <= 0)
        return;
    scrollX_ = RescaledPixels(scrollX_, dpi_, dpi);
    scrollY_ = RescaledPixels(scrollY_, dpi_, dpi);
    dpi_ = dpi;
    SendMessageW(handle_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(ControlFont(DevicePixels(FontHeight(), dpi_))), FALSE);
    for (Control* control : client_->Controls())
        control->Rescale();
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollRange();
}

std::intptr_t TForm::Procedure(NativeWindow window, unsigned message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
    // Without a form in the user data, as during destruction, the message gets the default
    // handling.
    if (TForm* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return form->WindowProc(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

std::intptr_t TForm::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case WM_CLOSE:
        // The window is never destroyed by a close: a granted close ends the program, and the
        // window stays on the screen until then.
        Close();
        return 0;
    case WM_QUERYENDSESSION:
        if (OnQueryEndSession)
            return OnQueryEndSession() ? TRUE : FALSE;
        break;
    case WM_ENDSESSION:
        if (OnEndSession)
            OnEndSession(wParam != 0);
        return 0;
    case WM_SETTINGCHANGE:
        if (lParam && lstrcmpiW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0) {
            Application::Guard([this] {
                if (OnSettingChange)
                    OnSettingChange();
            });
        }
        break;
    case WM_ACTIVATE:
        Activated(LOWORD(wParam) != WA_INACTIVE);
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && focusBeforeDeactivation_ &&
            IsWindow(focusBeforeDeactivation_)) {
            restoringFocus_ = true;
            ::SetFocus(focusBeforeDeactivation_);
            restoringFocus_ = false;
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Without the maximise icon the window cannot be maximised by any command either.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE && !(borderIcons_ & biMaximize))
            return 0;
        break;
    case WM_SIZE:
        UpdateScrollBars();
        break;
    case WM_DPICHANGED: {
        // The two halves of wParam are the horizontal and the vertical DPI, which are the same.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        DpiChanged(HIWORD(wParam), suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top);
        return 0;
    }
    case WM_HSCROLL:
        if (lParam == 0) {
            Scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (lParam == 0) {
            Scroll(SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

} // namespace tambrix
