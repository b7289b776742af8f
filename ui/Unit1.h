#pragma once

#include "engine/RunHooks.h"
#include "platform/Seams.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TLabel.h"
#include "platform/TListBox.h"
#include "platform/TUpDown.h"
#include "settings/SettingsFile.h"
#include "sound/SoundCatalogue.h"
#include "sound/SoundSelection.h"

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
// they are thin and call the subsystems, which reach the controls through the small views the
// window implements. Creating the window lays out the controls and then runs FormCreate; Show()
// (through Application::Run) runs OnShow1 before the window appears.
class TForm1 : public TForm,
               public RunHooks,
               public SoundListView,
               public SelectionView,
               public SettingsView {
public:
    // `programDir` stands in for the executable's folder when it is not empty (tests run the
    // window on a folder of their own).
    explicit TForm1(const Seams& seams, std::string programDir = {});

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

    // What the sound list needs of ListBox1.
    void ClearEntries() override;
    void AddEntry(const std::string& text) override;
    int EntryCount() override;
    std::string EntryText(int index) override;
    void SetItemIndex(int index) override;

    // What choosing a sound needs of the window.
    std::string SelectedEntryText() override;
    std::string SoundName() override;
    void SetSoundName(const std::string& name) override;
    void ClearReadout() override;
    void ClickTestButton() override;
    void FocusStartButton() override;
    void SoundOneBeat() override;

    // What reading the settings needs of the window.
    std::string FirstListEntryText() override;
    void SetTempoText(const std::string& text) override;
    void RestoreSelectionByName(const std::string& name) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void BindHandlers();

    Seams seams_;
    std::string programDirOverride_;
};

} // namespace tambrix
