#include "ui/MainWindow.h"

#include "beats/BeatOutput.h"
#include "beats/EmbeddedClick.h"
#include "beats/SoundCatalogue.h"
#include "engine/Tempo.h"
#include "platform/controls/Application.h"
#include "platform/controls/Locale.h"
#include "platform/core/ProgramDir.h"

#include <utility>

namespace tambrix {

std::string MainWindowCaption() {
    return std::string("Tambrix  -  freeware  -   ") + kMakerAddress;
}

MainWindow::MainWindow(const TimeAndEvents& timeAndEvents, BeatSound* sound, std::string programDir)
    : timeAndEvents_(timeAndEvents), sound_(sound), programDirOverride_(std::move(programDir)) {
    CreateControls();
    BindHandlers();
    // The last step of creating the window: every control exists with its stored settings and
    // the window is not visible yet.
    Application::Guard([this] { StartUp(); });
}

void MainWindow::CreateControls() {
    SetName("mainWindow");
    SetBounds(193, 110, 444, 278);
    SetCaption(MainWindowCaption());
    ControlParent* client = Client();
    const std::string listHint = "A program könyvárában található hangfájlok";

    // Made in the layout's order, which is also their stacking order.
    readout = new TLabel(client, "Tény:");
    soundListHeading = new TLabel(client, "Hangfájlok (*.wav)");
    soundNameHeading = new TLabel(client, "Kiválasztva");
    tempoHeading = new TLabel(client, "Tamb");
    startButton = new TButton(client, "&Start");
    stopButton = new TButton(client, "Á&llj");
    exitButton = new TButton(client, "&Kilépés");
    soundList = new TListBox(client);
    soundNameField = new TEdit(client, "Edit1");
    testButton = new TButton(client, "&Teszt");
    tempoField = new TEdit(client, "20");
    tempoSpinner = new TUpDown(client);

    const auto nameAndFont = [](auto* control, const char* name, int fontHeight) {
        control->SetName(name);
        control->SetFontHeight(fontHeight);
    };
    nameAndFont(readout, "readout", 13);
    nameAndFont(soundListHeading, "soundListHeading", 13);
    nameAndFont(soundNameHeading, "soundNameHeading", 13);
    nameAndFont(tempoHeading, "tempoHeading", 13);
    nameAndFont(startButton, "startButton", 13);
    nameAndFont(stopButton, "stopButton", 13);
    nameAndFont(exitButton, "exitButton", 13);
    nameAndFont(soundList, "soundList", 13);
    nameAndFont(soundNameField, "soundNameField", 16);
    nameAndFont(testButton, "testButton", 13);
    nameAndFont(tempoField, "tempoField", 19);
    nameAndFont(tempoSpinner, "tempoSpinner", 11);

    // Labels take their width from their text.
    soundListHeading->SetBounds(26, 16, 108, 16);
    soundNameHeading->SetBounds(170, 16, 68, 16);
    tempoHeading->SetBounds(168, 86, 32, 16);
    readout->SetBounds(174, 150, 34, 16);

    soundList->SetBounds(24, 40, 121, 185);
    soundList->Items().Add("PC hangszóró");
    soundList->SetHint(listHint);

    soundNameField->SetBounds(168, 40, 129, 28);
    soundNameField->SetReadOnly(true);
    soundNameField->SetTabStop(false);

    testButton->SetBounds(320, 40, 92, 28);

    tempoField->SetBounds(168, 108, 49, 32);

    tempoSpinner->SetBounds(217, 108, 24, 32);
    tempoSpinner->SetRange(20, 400);
    tempoSpinner->SetIncrement(10);
    tempoSpinner->SetPosition(20); // no field bound yet: nothing is written
    tempoSpinner->SetAssociate(tempoField);

    startButton->SetBounds(320, 112, 92, 28);
    stopButton->SetBounds(320, 152, 92, 28);
    exitButton->SetBounds(320, 192, 92, 28);

    // What a screen reader says of the controls, from their headings and the list's hint.
    soundListHeading->Names(soundList);
    soundList->SetAccessibleDescription(listHint);
    soundNameHeading->Names(soundNameField);
    tempoHeading->Names(tempoField);
    tempoHeading->Names(tempoSpinner);

    SetTabOrder({startButton, stopButton, exitButton, soundList, soundNameField, testButton,
                 tempoField, tempoSpinner});
    SetActiveControl(testButton);
    UpdateScrollRange();
}

void MainWindow::BindHandlers() {
    startButton->OnClick = [this] { StartClicked(); };
    exitButton->OnClick = [this] { ExitClicked(); };
    stopButton->OnClick = [this] { StopClicked(); };
    soundList->OnClick = [this] { SoundListClicked(); };
    testButton->OnClick = [this] { TestClicked(); };
    OnShow = [this] { Showing(); };
    OnCloseQuery = [this](bool& canClose) { CloseRequested(canClose); };
    tempoField->OnChange = [this] { TempoChanged(); };
    // The readout follows the user's regional settings, read again whenever they change.
    OnSettingChange = [] { ReloadDecimalSeparator(); };
}

// Start-up, before the window exists on the screen. A failure (a list entry refused, Wav.dat
// unreadable) ends it at that step; the window is shown and used all the same.
void MainWindow::StartUp() {
    state_.ProgramDir = programDirOverride_.empty() ? ProgramDir() : programDirOverride_;
    state_.StopRequested = false;
    state_.BeatCount = 0;
    SetBorderIcons(BorderIcons() & ~biMaximize);
    state_.ClickImage = EmbeddedClickImage().data();
    InitialTempo(state_);
    state_.BeepSelected = false;
    state_.StartingUp = true;
    tempoField->SetText(FormatTempo(state_.Tempo));
    readout->SetCaption("");
    soundList->Items().Clear();
    BuildSoundList(state_, [this](const std::string& entry) { soundList->Items().Add(entry); });
    ReadSettingsFile(*this, state_);
    DeriveBeatSource(state_, soundNameField->Text());
    tempoField->SetText(FormatTempo(state_.Tempo));
    // The restored sound is decoded ahead (once a device has come), so the first beat of a run
    // costs only a look at the file.
    if (sound_ && !state_.BeepSelected && !state_.SoundFileName.empty())
        sound_->Preload(state_.SoundFileName);
}

void MainWindow::StartClicked() {
    // The output stays open through the run, however far apart its beats come.
    const RunUnderWay run(sound_);
    runs_.Start(state_, timeAndEvents_, *this, DecimalSeparator());
}

void MainWindow::ExitClicked() {
    Close();
}

void MainWindow::StopClicked() {
    state_.StopRequested = true;
    exitButton->SetFocus();
}

// A click in the sound list asks a run under way to stop after its current beat, takes the
// highlighted entry as the chosen sound and presses Test, which sounds it.
void MainWindow::SoundListClicked() {
    state_.StopRequested = true;
    readout->SetCaption("");
    soundNameField->SetText(soundList->Items()[soundList->ItemIndex()]);
    BeepFromSoundName(state_, soundNameField->Text());
    testButton->Click();
}

// Test sounds the chosen sound's name (not the list's highlight) once, at once. It leaves
// StopRequested and BeepSelected alone, so a run goes on and this beat is not counted.
void MainWindow::TestClicked() {
    SoundFileFromSoundName(state_, soundNameField->Text());
    readout->SetCaption("");
    if (timeAndEvents_.clock)
        BeatDue(timeAndEvents_.clock->Counter());
    startButton->SetFocus();
}

void MainWindow::Showing() {
    tempoField->SetText(FormatTempo(state_.Tempo));
    state_.StartingUp = false;
    if (soundList->ItemIndex() > 0)
        return;
    soundList->SetFocus();
    soundList->SetItemIndex(1);
    soundList->SetItemIndex(0);
    testButton->SetFocus();
}

// Every way of closing comes here. A failed write of Wav.dat throws: the close is abandoned and
// the window stays.
void MainWindow::CloseRequested(bool& canClose) {
    state_.StopRequested = true;
    SaveSettings();
    canClose = true;
}

void MainWindow::SaveSettings() {
    WriteSettingsFile(soundNameField->Text(), state_);
}

void MainWindow::TempoChanged() {
    state_.StopRequested = true;
    if (state_.StartingUp)
        return;
    startButton->SetFocus();
    readout->SetCaption("");
}

std::string MainWindow::TempoText() {
    return tempoField->Text();
}

void MainWindow::SetReadout(const std::string& text) {
    readout->SetCaption(text);
}

void MainWindow::FocusStopButton() {
    stopButton->SetFocus();
}

void MainWindow::BeatDue(std::int64_t beatReading) {
    if (sound_)
        SoundOneBeat(state_, *sound_, beatReading);
}

std::string MainWindow::FirstListEntryText() {
    return soundList->Items()[0];
}

void MainWindow::SetSoundName(const std::string& name) {
    soundNameField->SetText(name);
}

void MainWindow::SetTempoText(const std::string& text) {
    tempoField->SetText(text);
}

void MainWindow::RestoreSelectionByName(const std::string& name) {
    const int index = soundList->Items().IndexOf(name);
    if (index >= 0)
        soundList->SetItemIndex(index);
}

} // namespace tambrix
