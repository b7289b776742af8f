#pragma once

#include <string>

namespace tambrix {

// Each platform defines these members in its TListBox.cpp.
class TListBox;

// The entries of a list box, in the order added (their rules: docs/controls.md, TListBox::Items).
class TListBoxItems {
public:
    explicit TListBoxItems(TListBox& box) : box_(box) {}
    void Clear();
    void Add(const std::string& text);
    int Count() const;
    std::string operator[](int index) const;
    int IndexOf(const std::string& text) const;

private:
    TListBox& box_;
};

} // namespace tambrix
