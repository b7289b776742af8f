#pragma once

#include "engine/MetronomeState.h"
#include "engine/RunHooks.h"
#include "engine/RunNesting.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TUpDown.h"
#include "platform/core/BeatSound.h"
#include "platform/core/TimeAndEvents.h"
#include "settings/SettingsFile.h"

#include <cstdint>
#include <string>

namespace tambrix {

// The web address that ends the window's title.
inline constexpr const char* kMakerAddress = "www.tambrix.example";
// The window's title.
std::string MainWindowCaption();

// The main window. It owns the run-time state and hands it to the subsystems; its handlers are
// thin and do the work that touches the controls (the focus, a nested click) themselves.
// Creating the window lays out the controls and then runs StartUp; Show() (through
// Application::Run) runs Showing before the window appears.
class MainWindow : public TForm, public RunHooks, public SettingsView {
public:
    // `sound` sounds the beats (null: silent). `programDir` stands in for the executable's folder
    // when it is not empty (tests run the window on a folder of their own).
    MainWindow(const TimeAndEvents& timeAndEvents, BeatSound* sound, std::string programDir = {});

    MetronomeState& State() { return state_; }

    // The controls, in the order of their declaration.
    TButton* startButton;
    TLabel* readout; // the measured tempo of the last run
    TButton* stopButton;
    TButton* exitButton;
    TListBox* soundList;   // the beat sounds
    TEdit* soundNameField; // the chosen sound's name, read-only
    TButton* testButton;   // sounds one beat of the chosen sound
    TEdit* tempoField;     // the tempo, beats per minute
    TUpDown* tempoSpinner; // steps the tempo field
    TLabel* soundListHeading;
    TLabel* soundNameHeading;
    TLabel* tempoHeading;

    // The handlers.
    void StartUp();
    void StartClicked();
    void ExitClicked();
    void StopClicked();
    void SoundListClicked();
    void TestClicked();
    void Showing();
    void CloseRequested(bool& canClose);
    void TempoChanged();

    // Writes Wav.dat: the chosen sound's name and the tempo last taken. Throws the write's error.
    // It reads the controls' texts but draws nothing, so it serves also when the display is gone.
    void SaveSettings();

    // What a run needs of the window.
    std::string TempoText() override;
    void SetReadout(const std::string& text) override;
    void FocusStopButton() override;
    void BeatDue(std::int64_t beatReading) override;

    // What reading the settings needs of the window.
    std::string FirstListEntryText() override;
    void SetSoundName(const std::string& name) override;
    void SetTempoText(const std::string& text) override;
    void RestoreSelectionByName(const std::string& name) override;

private:
    void CreateControls();
    void BindHandlers();

    MetronomeState state_;
    RunNesting runs_;
    TimeAndEvents timeAndEvents_;
    BeatSound* sound_;
    std::string programDirOverride_;
};

} // namespace tambrix
