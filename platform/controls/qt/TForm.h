#pragma once

#include "platform/controls/CloseQueryGate.h"
#include "platform/controls/FormShowing.h"
#include "platform/controls/qt/Control.h"

#include <QScrollArea>
#include <functional>
#include <string>
#include <vector>

class QCloseEvent;

namespace tambrix {

// The window on Qt: a QScrollArea around the client area; its rules are in docs/controls.md.
class TForm : public QScrollArea, public FormShowing {
    Q_OBJECT

public:
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    ControlParent* Client() const { return client_; }

    void SetBounds(int left, int top, int width, int height);
    QSize OuterSize() const { return outerSize_; }

    // Tests and tools find the window by this name.
    void SetName(const std::string& name);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);

    // Tab stops are the controls whose focus policy includes Qt::TabFocus.
    void SetTabOrder(std::vector<Control*> controls);
    const std::vector<Control*>& TabOrder() const { return tabOrder_; }

    bool OnScreen() const override { return isVisible(); }
    // Takes the window off the screen at once; no close query runs.
    void Hide() { hide(); }

    bool Close();

    void SelectNext(QWidget* from, bool forward, bool tabStopsOnly);

    // A letter typed alone while a button has the focus: clicks the button whose accelerator it
    // is. Returns whether one matched.
    bool ClickAccelerator(QChar letter);

    void UpdateScrollRange() override;

    std::function<void(bool& canClose)> OnCloseQuery;
    // The user's regional settings changed (Qt announces a new locale).
    std::function<void()> OnSettingChange;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    std::vector<BuddySpinner*> Spinners() const override;
    void PutOnScreen() override;
    void Activate(Control* focus) override;
    void ApplyWindowFlags();
    void AdjustToFrame();

    QWidget* client_;
    std::vector<Control*> tabOrder_;
    CloseQueryGate closeQuery_;
    QSize outerSize_;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool frameAdjusted_ = false;
};

} // namespace tambrix
