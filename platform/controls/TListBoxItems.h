#pragma once

#include <string>

namespace tambrix {

// Each platform defines these members in its TListBox.cpp.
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

} // namespace tambrix
