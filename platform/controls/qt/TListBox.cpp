/*
 * Keeps a single-selection list whose entries hold their exact text, and tells the user's choices
 * apart from the program's. Key and mouse handlers read ItemIndex() before and after Qt's own
 * handling, and a new selection runs OnClick through UserClick(); SetItemIndex() by itself runs
 * nothing. Printable keys and Backspace go to the type-ahead instead of Qt. The hint runs on two
 * single-shot timers: one delays it after the pointer enters, the other ends it and marks it as
 * showing.
 */
#include "platform/controls/qt/TListBox.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/QtText.h"
#include "platform/controls/qt/TForm.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QToolTip>
#include <climits>
#include <new>

namespace tambrix {
namespace {

// Holds the bytes given to Add(), so that reading an entry back does not depend on its conversion
// to a QString for display.
constexpr int kRawTextRole = Qt::UserRole + 1;

} // namespace

void TListBoxItems::Clear() {
    box_.clear();
}

void TListBoxItems::Add(const std::string& text) {
    // Rows are numbered with an int, so an entry beyond INT_MAX could not be indexed.
    if (box_.count() == INT_MAX)
        throw EListError("Unable to insert a line");
    try {
        auto* item = new QListWidgetItem(ToQString(text));
        item->setData(kRawTextRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        // addItem() hands the item over to the list, which deletes it on clear().
        box_.addItem(item);
    } catch (const std::bad_alloc&) {
        throw EListError("Unable to insert a line");
    }
}

int TListBoxItems::Count() const {
    return box_.count();
}

std::string TListBoxItems::operator[](int index) const {
    if (index < 0 || index >= box_.count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return box_.item(index)->data(kRawTextRole).toByteArray().toStdString();
}

// Compares the stored bytes, so case counts and the first of several equal entries wins: in a list
// of "a", "B", "B", the text "B" gives 1 and "b" gives -1.
int TListBoxItems::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i] == text)
            return i;
    }
    return -1;
}

TListBox::TListBox(QWidget* parent) : QtControl(parent), items_(*this) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setDragEnabled(false);
    // The list's own background, set on the list itself so that no parent's palette changes it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    setPalette(palette);

    hintDelay_.setSingleShot(true);
    hintDelay_.setInterval(kHintDelayMs);
    hintDuration_.setSingleShot(true);
    hintDuration_.setInterval(kHintDurationMs);
    connect(&hintDelay_, &QTimer::timeout, this, [this] { ShowHint(); });
    connect(&hintDuration_, &QTimer::timeout, this, [] { QToolTip::hideText(); });
}

// Reads the selection, not Qt's current row, which can exist without being selected; -1 means that
// nothing is selected.
int TListBox::ItemIndex() const {
    const auto selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int index) {
    if (index == ItemIndex())
        return;
    // An index outside 0 to count() - 1 removes the selection. The current row is reset as well,
    // because clearSelection() leaves it where it was.
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

void TListBox::SetHint(const std::string& hint) {
    hint_ = ToQString(hint);
}

void TListBox::UserClick() {
    Application::Guard([this] {
        if (OnClick)
            OnClick();
    });
}

void TListBox::keyboardSearch(const QString&) {
    // Qt's own search gives way to the type-ahead in keyPressEvent.
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    const bool commandModifier =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    // A space is printable and so counts as typed text; Enter and the arrow keys yield no
    // printable character and reach Qt.
    const bool typed =
        event->key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint());
    if (typed && !commandModifier) {
        TypeKey(event);
        event->accept();
        return;
    }
    // Down from row 2 gives 2 and then 3, which is a click; on the last row both values are equal
    // and OnClick does not run.
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    const int after = ItemIndex();
    if (after >= 0 && after != before)
        UserClick();
}

void TListBox::TypeKey(QKeyEvent* event) {
    // An empty string stands for Backspace in the call below.
    const std::u16string typed =
        event->key() == Qt::Key_Backspace ? std::u16string() : event->text().toStdU16String();
    const auto row = typeAhead_.Type(
        typed, TypeAhead::Clock::now(), count(), [this](int row, std::u16string_view prefix) {
            return item(row)->text().startsWith(QStringView(prefix.data(), prefix.size()),
                                                Qt::CaseInsensitive);
        });
    if (!row)
        return;
    // UserClick() follows even when the row found is already selected and SetItemIndex() returns
    // without a change.
    SetItemIndex(*row);
    UserClick();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept(); // only the left button selects
        return;
    }
    const int before = ItemIndex();
    QListWidget::mousePressEvent(event);
    const int after = ItemIndex();
    // A press on the entry already selected changes nothing, yet it counts as a click; a press
    // below the last entry counts only if it moved the selection to another row.
    const bool onEntry = itemAt(event->position().toPoint()) != nullptr;
    if (after >= 0 && (after != before || onEntry))
        UserClick();
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
    // With the left button held, each move that changes the selected row is a click of its own:
    // dragging from row 1 to 2 and on to 3 runs OnClick at 2 and again at 3.
    const int before = ItemIndex();
    QListWidget::mouseMoveEvent(event);
    const int after = ItemIndex();
    if ((event->buttons() & Qt::LeftButton) && after >= 0 && after != before)
        UserClick();
}

bool TListBox::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: // over the frame or a scroll bar: as over the entries
        event->accept();
        return true;
    case QEvent::Enter:
        if (!hint_.isEmpty())
            hintDelay_.start();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        hintDelay_.stop();
        // This timer runs only once ShowHint() has put the hint up, so a tooltip that belongs to
        // another widget is not hidden here.
        if (hintDuration_.isActive()) {
            hintDuration_.stop();
            QToolTip::hideText();
        }
        break;
    default:
        break;
    }
    return QListWidget::event(event);
}

// Qt's own tooltip request comes about 700 ms after the pointer stops. The item view answers it
// with the entry's tooltip, which is empty, and an empty tooltip hides the one showing: the
// list's hint would vanish long before its time. The hint has timers of its own instead.
bool TListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        event->accept();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

void TListBox::ShowHint() {
    // With 500 ms of delay and 2500 ms of showing, the hint is gone about 3000 ms after the
    // pointer entered.
    QToolTip::showText(QCursor::pos(), hint_, this, QRect(), kHintDurationMs);
    hintDuration_.start();
}

} // namespace tambrix
