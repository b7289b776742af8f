#pragma once

#include "platform/controls/TListBoxItems.h"
#include "platform/controls/TypeAhead.h"
#include "platform/controls/windows/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace tambrix {

// The list box on Win32 (LISTBOX, its hint in a tooltip); its rules are in docs/controls.md.
class TListBox : public Control {
public:
    static constexpr int kTypeAheadPauseMs = TypeAhead::kPauseMs;
    static constexpr int kHintDelayMs = 500;
    static constexpr int kHintDurationMs = 2500;

    explicit TListBox(ControlParent* parent);
    ~TListBox() override;

    TListBoxItems& Items() { return items_; }
    const TListBoxItems& Items() const { return items_; }

    int ItemIndex() const;
    void SetItemIndex(int index);

    void SetHint(const std::string& hint);
    std::string Hint() const { return hint_; }

    std::function<void()> OnClick;

protected:
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;

private:
    friend class TListBoxItems;
    void TypeKey(wchar_t character);
    void UserClick();
    // Runs the native handling of a message and raises the click when it changed the selection
    // (or, for a press on an entry, whenever it lands on one).
    std::intptr_t ClickIfSelectionMoves(unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam, bool pressOnEntry);

    TListBoxItems items_;
    std::vector<std::string> raw_;    // the entries as added
    std::vector<std::wstring> shown_; // as the list shows them
    TypeAhead typeAhead_;
    std::string hint_;
    NativeWindow tooltip_ = nullptr;
};

} // namespace tambrix
