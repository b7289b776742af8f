#pragma once

// TListBox: a single-selection list box, exactly as tall as laid out, with a vertical scroll bar
// when the entries do not fit and none across. Its entries are TListBoxItems
// (platform/controls/TListBoxItems.h).
//
// ItemIndex is the selected entry, -1 when none; SetItemIndex selects the entry at an index (none
// for an index outside the list) and raises no click.
//
// OnClick runs when the user changes the selection with the mouse or with the navigation keys,
// on a mouse click on an entry (also the one already selected), and for every typed key whose
// type-ahead (platform/controls/TypeAhead.h) finds an entry; never for a write of ItemIndex,
// Clear or Add. The type-ahead replaces the list's own search by first letter.
//
// The hint (SetHint; empty: none) pops up once the pointer has rested over the list for
// kHintDelayMs and goes after kHintDurationMs.
//
// The platform's own definition: the controls derive from the window library's types.
#include "platform/controls/WindowLibrary.h"
#include TAMBRIX_WINDOW_LIBRARY_HEADER(TListBox.h)
