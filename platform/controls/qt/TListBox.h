#pragma once

#include "platform/controls/TListBoxItems.h"
#include "platform/controls/TypeAhead.h"
#include "platform/controls/qt/Control.h"

#include <QListWidget>
#include <QTimer>
#include <functional>
#include <string>

namespace tambrix {

// The list box on Qt (a QListWidget whose keyboard search gives way to the type-ahead); its rules
// are in docs/controls.md.
class TListBox : public QtControl<QListWidget> {
    Q_OBJECT

public:
    static constexpr int kTypeAheadPauseMs = TypeAhead::kPauseMs;
    static constexpr int kHintDelayMs = 500;
    static constexpr int kHintDurationMs = 2500;

    explicit TListBox(QWidget* parent);

    TListBoxItems& Items() { return items_; }
    const TListBoxItems& Items() const { return items_; }

    int ItemIndex() const;
    void SetItemIndex(int index);

    void SetHint(const std::string& hint);
    std::string Hint() const { return hint_.toStdString(); }

    // Runs after the user selects an entry by key or mouse, not after SetItemIndex(); it may be
    // left empty.
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void TypeKey(QKeyEvent* event);
    void UserClick();
    void ShowHint();

    // Reads and changes this widget's own rows.
    TListBoxItems items_;
    TypeAhead typeAhead_;
    QString hint_;
    QTimer hintDelay_;
    // Also marks the hint as showing: event() hides the tooltip only while this timer runs.
    QTimer hintDuration_;
};

} // namespace tambrix
