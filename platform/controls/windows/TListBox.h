#pragma once

#include "platform/controls/windows/Control.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tambrix {

class TListBox;

// The entries of a list box, in the order added. Texts are UTF-8 and are read back byte for
// byte, also where they are no valid UTF-8 and the list shows replacement characters.
class TListBoxItems {
public:
    explicit TListBoxItems(TListBox& box) : box_(box) {}
    // Removes every entry; afterwards no entry is selected.
    void Clear();
    // Appends an entry; throws EListError "Unable to insert a line" when the list refuses it.
    void Add(const std::string& text);
    int Count() const;
    // Throws EListError "List index out of bounds (%d)" for an index that does not exist.
    std::string operator[](int index) const;
    // The first entry whose text equals `text` byte for byte, or -1.
    int IndexOf(const std::string& text) const;

private:
    TListBox& box_;
};

// A single-selection list box (LISTBOX), exactly as tall as laid out, with a vertical scroll bar
// when the entries do not fit and none across.
//
// OnClick runs when the user changes the selection with the mouse or with the navigation keys,
// on a mouse click on an entry (also the one already selected), and for every typed key whose
// type-ahead finds an entry; never for a write of ItemIndex, Clear or Add. The type-ahead
// replaces the list's own search by first letter: keys typed within 500 ms of each other build a
// prefix, Backspace takes its last character away, the first entry that begins with the prefix
// (letter case ignored) is selected; an emptied prefix selects the first entry.
//
// The hint pops up in a tooltip once the pointer has rested over the list for 500 ms and goes
// after 2.5 s.
class TListBox : public Control {
public:
    static constexpr int kTypeAheadPauseMs = 500;
    static constexpr int kHintDelayMs = 500;
    static constexpr int kHintDurationMs = 2500;

    explicit TListBox(ControlParent* parent, const std::string& unused = {});
    ~TListBox() override;

    TListBoxItems& Items() { return items_; }
    const TListBoxItems& Items() const { return items_; }

    // The selected entry, -1 when none.
    int ItemIndex() const;
    // Selects the entry at `index` (none for an index outside the list); raises no click.
    void SetItemIndex(int index);

    // The hint shown while the pointer rests over the list; empty: none.
    void SetHint(const std::string& hint);
    std::string Hint() const { return hint_; }

    std::function<void()> OnClick;

protected:
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;

private:
    friend class TListBoxItems;
    void TypeAhead(wchar_t character);
    void UserClick();
    // Runs the native handling of a message and raises the click when it changed the selection
    // (or, for a press on an entry, whenever it lands on one).
    std::intptr_t ClickIfSelectionMoves(unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam, bool pressOnEntry);

    TListBoxItems items_;
    std::vector<std::string> raw_;    // the entries as added
    std::vector<std::wstring> shown_; // as the list shows them
    std::wstring prefix_;
    std::optional<std::chrono::steady_clock::time_point> lastTypedKey_;
    std::string hint_;
    NativeWindow tooltip_ = nullptr;
};

} // namespace tambrix
