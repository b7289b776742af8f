#pragma once

#include "engine/RunHooks.h"
#include "platform/Seams.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TLabel.h"
#include "platform/TListBox.h"
#include "platform/TUpDown.h"

#include <QIcon>
#include <cstdint>
#include <string>

namespace tambrix {

// The web address that ends the window's title.
inline constexpr const char* kMakerAddress = "www.tambrix.example";
// The window's title.
std::string MainWindowCaption();
// The program's icon, 32 x 32, compiled into the executable.
QIcon ProgramIcon();

// The main window. Its handlers share MetronomeState (State), which the window does not own;
// they are thin and call the subsystems. Creating the window lays out the controls and then
// runs FormCreate; Show() (through Application::Run) runs OnShow1 before the window appears.
class TForm1 : public TForm, public RunHooks {
public:
    explicit TForm1(const Seams& seams);

    // The controls, in the order of their declaration.
    TButton* Button1; // Start
    TLabel* Label2;   // the readout of the measured tempo
    TButton* StopButton;
    TButton* ExitButton;
    TListBox* ListBox1;   // the beat sounds
    TEdit* Edit1;         // the chosen sound's name, read-only
    TButton* TesztButton; // Test
    TEdit* Edit2;         // the tempo, beats per minute
    TUpDown* UpDown1;     // the tempo field's spinner
    TLabel* Label1;       // heading of the list
    TLabel* Label3;       // heading of Edit1
    TLabel* Label4;       // heading of the tempo field

    // The handlers, in the order of their declaration.
    void FormCreate();
    void Button1Click();
    void ExitClick();
    void StopClick();
    void ListboxClick();
    void TsztClick();
    void OnShow1();
    void OnCloseQuery1(bool& CanClose);
    void TambChange();

    const Seams& WindowSeams() const { return seams_; }

    // What a run needs of the window.
    std::string TempoText() override;
    void SetReadout(const std::string& text) override;
    void FocusStopButton() override;
    void SoundOneBeat(std::int64_t beatReading) override;

private:
    void CreateControls();
    void BindHandlers();

    Seams seams_;
};

} // namespace tambrix
