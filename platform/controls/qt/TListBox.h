#pragma once

#include "platform/controls/qt/Control.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <string>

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

// A single-selection list box.
//
// OnClick runs when the user changes the selection with the mouse or with the navigation keys,
// on a mouse click on an entry (also the one already selected), and for every typed key whose
// type-ahead finds an entry; never for a write of ItemIndex, Clear or Add. The type-ahead
// replaces Qt's own keyboard search: keys typed within 500 ms of each other build a prefix,
// Backspace takes its last character away, the first entry that begins with the prefix (letter
// case ignored) is selected; an emptied prefix selects the first entry.
class TListBox : public QtControl<QListWidget> {
    Q_OBJECT

public:
    static constexpr int kTypeAheadPauseMs = 500;
    static constexpr int kHintDelayMs = 500;
    static constexpr int kHintDurationMs = 2500;

    explicit TListBox(QWidget* parent);

    TListBoxItems& Items() { return items_; }
    const TListBoxItems& Items() const { return items_; }

    // The selected entry, -1 when none.
    int ItemIndex() const;
    // Selects the entry at `index` (none for an index outside the list); raises no click.
    void SetItemIndex(int index);

    // The hint shown while the pointer rests over the list; empty: none.
    void SetHint(const std::string& hint);
    std::string Hint() const { return hint_.toStdString(); }

    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void TypeAhead(QKeyEvent* event);
    void UserClick();
    void ShowHint();

    TListBoxItems items_;
    QString prefix_;
    QElapsedTimer lastTypedKey_;
    QString hint_;
    QTimer hintDelay_;
    QTimer hintDuration_;
};

} // namespace tambrix
