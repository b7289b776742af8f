#pragma once

#include "platform/controls/qt/Control.h"

#include <QScrollArea>
#include <functional>
#include <string>
#include <vector>

class QCloseEvent;

namespace tambrix {

// A top-level window with absolutely placed controls. Controls are children of Client(); their
// positions are within the client area. The window is sizeable and shows scroll bars when it is
// smaller than its controls; no control moves or grows with it.
class TForm : public QScrollArea {
    Q_OBJECT

public:
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    ControlParent* Client() const { return client_; }

    // Position and outer size (frame and title bar included).
    void SetBounds(int left, int top, int width, int height);
    QSize OuterSize() const { return outerSize_; }

    // Tests and tools find the window by this name.
    void SetName(const std::string& name);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);

    // The control that gets the focus when the window is first shown, unless OnShow moved it.
    void SetActiveControl(Control* control) { activeControl_ = control; }
    Control* ActiveControl() const { return activeControl_; }

    // Every control that has a tab order, in that order; tab stops are those whose focus policy
    // includes Qt::TabFocus.
    void SetTabOrder(std::vector<Control*> controls);
    const std::vector<Control*>& TabOrder() const { return tabOrder_; }

    // The showing sequence: the controls' native creation (a spinner writes its position into
    // its field), OnShow, then the window goes on the screen and gets the focus. From the start
    // of this sequence the window counts as visible, so OnShow may move the focus.
    void Show();
    // True once the showing sequence has begun.
    bool CountsAsVisible() const { return showing_ || isVisible(); }
    // Takes the window off the screen at once; no close query runs.
    void Hide() { hide(); }

    // Asks the window to close; every way of closing (Exit, the close box, a log-off signal, the
    // session manager) comes here: the close query, and on a granted close the application's
    // quit request. A query that fails is reported in the error box and the window stays. A
    // request that comes while that box is showing (a log-off signal sent again) is dropped: the
    // box already says why the window stays, and a second one would stack on it. Once the box is
    // closed, the next request runs the query again. Returns whether the close was granted.
    bool Close();

    // Moves the focus from `from` to the next (or previous) control in tab order; with
    // tabStopsOnly false, controls that are no tab stops count as well (arrow keys on buttons).
    void SelectNext(QWidget* from, bool forward, bool tabStopsOnly);

    // A letter typed alone while a button has the focus: clicks the button whose accelerator it
    // is. Returns whether one matched.
    bool ClickAccelerator(QChar letter);

    // Called by FocusControl while the window is being shown but not yet on the screen.
    void SetPendingFocus(QWidget* control) { pendingFocus_ = control; }

    // The scroll range: the extent of the controls.
    void UpdateScrollRange();

    std::function<void()> OnShow;
    std::function<void(bool& canClose)> OnCloseQuery;
    // The user's regional settings changed (Qt announces a new locale).
    std::function<void()> OnSettingChange;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    void ApplyWindowFlags();
    void AdjustToFrame();

    QWidget* client_;
    Control* activeControl_ = nullptr;
    Control* pendingFocus_ = nullptr;
    std::vector<Control*> tabOrder_;
    QSize outerSize_;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool showing_ = false;
    bool closeQueryUnderWay_ = false;
    bool frameAdjusted_ = false;
};

} // namespace tambrix
