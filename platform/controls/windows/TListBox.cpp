/*
 * Keeps a native list and two parallel vectors in step: row i of the window is raw_[i] as added
 * and shown_[i] in UTF-16. Entries are read from the vectors, while the selection lives in the
 * window and is asked for when needed. Presses, drags and keys run the native handling first, then
 * the selection before and after decides on a click. Typed characters go to the type-ahead
 * instead, which selects through SetItemIndex and raises the click itself.
 */
#include "platform/controls/windows/TListBox.h"

#include "platform/controls/Application.h"
#include "platform/controls/windows/TForm.h"
#include "platform/controls/windows/Win32.h"
#include "platform/core/Errors.h"
#include "platform/core/windows/WideText.h"

#include <climits>
#include <new>

namespace tambrix {

void TListBoxItems::Clear() {
    SendMessageW(box_.Handle(), LB_RESETCONTENT, 0, 0);
    box_.raw_.clear();
    box_.shown_.clear();
}

void TListBoxItems::Add(const std::string& text) {
    try {
        std::wstring shown = WideFromUtf8(text);
        // Both vectors grow before the window gets its row, so a failure to grow them leaves the
        // list as it was. Without LBS_SORT the new row goes to the end, which is where push_back
        // puts its text.
        box_.raw_.reserve(box_.raw_.size() + 1);
        box_.shown_.reserve(box_.shown_.size() + 1);
        const LRESULT index =
            SendMessageW(box_.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (index == LB_ERR || index == LB_ERRSPACE)
            throw EListError("Unable to insert a line");
        box_.raw_.push_back(text);
        box_.shown_.push_back(std::move(shown));
    } catch (const std::bad_alloc&) {
        throw EListError("Unable to insert a line");
    }
}

int TListBoxItems::Count() const {
    return static_cast<int>(box_.raw_.size());
}

std::string TListBoxItems::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return box_.raw_[static_cast<std::size_t>(index)];
}

int TListBoxItems::IndexOf(const std::string& text) const {
    // The comparison is exact, letter case included, and of equal entries the first one's index is
    // returned.
    for (int i = 0; i < Count(); ++i) {
        if (box_.raw_[static_cast<std::size_t>(i)] == text)
            return i;
    }
    return -1;
}

TListBox::TListBox(ControlParent* parent)
    : Control(parent, L"LISTBOX",
              // Exactly as tall as laid out, not cut to whole entries.
              WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
              WS_EX_CLIENTEDGE, {}),
      items_(*this) {}

TListBox::~TListBox() {
    // The tooltip is owned by the form's window, not by the list, so it does not go when the
    // list's window does.
    if (tooltip_)
        DestroyWindow(tooltip_);
}

int TListBox::ItemIndex() const {
    const LRESULT index = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TListBox::SetItemIndex(int index) {
    if (index == ItemIndex())
        return;
    // An index outside the entries clears the selection: with 3 entries, 7 becomes -1, which
    // LB_SETCURSEL takes as no selection.
    if (index < 0 || index >= items_.Count())
        index = -1;
    // LB_SETCURSEL selects and scrolls the entry into view; the list reports nothing for it.
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TListBox::SetHint(const std::string& hint) {
    hint_ = hint;
    const std::wstring text = WideFromUtf8(hint);
    if (!tooltip_) {
        if (hint.empty())
            return;
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Form().Handle(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!tooltip_)
            return; // no hint rather than no window
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(kHintDelayMs, 0));
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(kHintDelayMs, 0));
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kHintDurationMs, 0));
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // uId is a window handle here, and the tooltip subclasses that window to see its mouse
        // messages, so WindowProc has nothing to relay.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Parent().Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Handle());
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // The pair of hwnd and uId finds the tool, so both must equal what TTM_ADDTOOLW was given.
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Parent().Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // An empty hint switches the tooltip off but keeps its window; a later text switches it on
    // again.
    SendMessageW(tooltip_, TTM_ACTIVATE, hint.empty() ? FALSE : TRUE, 0);
}

void TListBox::UserClick() {
    Application::Guard([this] {
        if (OnClick)
            OnClick();
    });
}

std::intptr_t TListBox::ClickIfSelectionMoves(unsigned message, std::uintptr_t wParam,
                                              std::intptr_t lParam, bool pressOnEntry) {
    // Must be read before the native handling, which may move the selection. Down from row 2 to
    // row 3 raises a click; Down on the last row moves nothing and raises none. A press on row 2
    // while it is selected still does, through onEntry.
    const int before = ItemIndex();
    const std::intptr_t result = DefaultProc(message, wParam, lParam);
    const int after = ItemIndex();
    bool onEntry = false;
    if (pressOnEntry) {
        // LB_ITEMFROMPOINT: the high word is set when the point lies outside every entry.
        const LRESULT hit = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, lParam);
        // The count test also turns down row 0 of an empty list.
        onEntry = HIWORD(hit) == 0 && static_cast<int>(LOWORD(hit)) < items_.Count();
    }
    if (after >= 0 && (after != before || onEntry))
        UserClick();
    return result;
}

void TListBox::TypeKey(wchar_t character) {
    const char16_t unit = static_cast<char16_t>(character);
    const std::u16string_view typed =
        character == L'\b' ? std::u16string_view() : std::u16string_view(&unit, 1);
    const auto row =
        typeAhead_.Type(typed, TypeAhead::Clock::now(), items_.Count(),
                        [this](int row, std::u16string_view prefix) {
                            // Matching uses the text as shown. The length test keeps the
                            // comparison within the entry: typed "ab" is compared with the first
                            // two characters of "Abacus", ignoring case, and matches.
                            const std::wstring& entry = shown_[static_cast<std::size_t>(row)];
                            if (entry.size() < prefix.size())
                                return false;
                            const std::wstring wide(prefix.begin(), prefix.end());
                            const int length = static_cast<int>(wide.size());
                            return CompareStringOrdinal(entry.c_str(), length, wide.c_str(), length,
                                                        TRUE) == CSTR_EQUAL;
                        });
    // With no match the selection stays and no click is raised.
    if (!row)
        return;
    SetItemIndex(*row);
    // SetItemIndex raises no click, so it is raised here, even when the matching row was already
    // selected.
    UserClick();
}

std::intptr_t TListBox::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return ClickIfSelectionMoves(message, wParam, lParam, true);
    case WM_MOUSEMOVE:
        // Dragging with the left button held can move the selection; other mouse moves skip the
        // comparison.
        if (wParam & MK_LBUTTON)
            return ClickIfSelectionMoves(message, wParam, lParam, false);
        break;
    case WM_KEYDOWN:
        return ClickIfSelectionMoves(message, wParam, lParam, false);
    case WM_CHAR: {
        // The type-ahead takes every typed character; the list's own search never runs.
        const auto character = static_cast<wchar_t>(wParam);
        // (Ctrl with a letter gives a control character, Alt a WM_SYSCHAR: neither comes here
        // as typed text; AltGr's characters do.)
        if (character == L'\b' || (character >= L' ' && character != 0x7F)) {
            TypeKey(character);
            return 0;
        }
        // Other control characters, such as Enter and Escape, are left to the native handling.
        break;
    }
    default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
}

} // namespace tambrix
