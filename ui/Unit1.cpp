/*
 * Builds the metronome's main window, binds its events and carries data between the controls and
 * the functions that run beats, play sounds and handle settings. The constructor creates the
 * controls, binds the handlers and then runs the start-up step; a second step runs when the window
 * is shown. Handlers and called functions share one State, and several handlers ask a run to stop
 * by setting its StopRequested flag. Many functions receive the form itself, so the small methods
 * near the end let them read and change the controls without knowing the widgets.
 */
#include "ui/Unit1.h"

#include "engine/BeatLoop.h"
#include "engine/MetronomeState.h"
#include "engine/ProgramDir.h"
#include "engine/Tempo.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "resources/tambrix_icon.xpm"
#include "sound/BeatOutput.h"
#include "sound/EmbeddedClick.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <utility>

namespace tambrix {

std::string MainWindowCaption() {
    return std::string("Tambrix  -  freeware  -   ") + kMakerAddress;
}

// Needs a live QApplication, because a QPixmap cannot be made before one exists; main creates it
// first.
QIcon ProgramIcon() {
    return QIcon(QPixmap(tambrix_icon_xpm));
}

namespace {

template <typename Control> void Place(Control* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

// Copies the control's palette and replaces only its Base colour, the background of text fields
// and lists, with the application's colour for the given role. The colour is read once, at the
// call.
QPalette WithBase(QWidget* control, QPalette::ColorRole role) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(role));
    return palette;
}

} // namespace

TForm1::TForm1(const Seams& seams, std::string programDir)
    : seams_(seams), programDirOverride_(std::move(programDir)) {
    CreateControls();
    // Must follow CreateControls, since it uses the control pointers. Binding this late also means
    // that texts set during creation reach no handler of the form.
    BindHandlers();
    // The last step of creating the window: every control exists with its stored settings and
    // the window is not visible yet.
    Application::Guard([this] { FormCreate(); });
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    SetBounds(193, 110, 444, 278);
    SetCaption(MainWindowCaption());
    QWidget* client = Client();
    const std::string listHint = "A program könyvárában található hangfájlok";

    // Made in the layout's order, which is also their stacking order.
    Label2 = new TLabel(client, "Tény:");
    Label1 = new TLabel(client, "Hangfájlok (*.wav)");
    Label3 = new TLabel(client, "Kiválasztva");
    Label4 = new TLabel(client, "Tamb");
    Button1 = new TButton(client, "&Start");
    StopButton = new TButton(client, "Á&llj");
    ExitButton = new TButton(client, "&Kilépés");
    ListBox1 = new TListBox(client);
    Edit1 = new TEdit(client, "Edit1");
    TesztButton = new TButton(client, "&Teszt");
    Edit2 = new TEdit(client, "20");
    UpDown1 = new TUpDown(client);

    const struct {
        QWidget* control;
        const char* name;
        int fontHeight;
    } fonts[] = {{Label2, "Label2", 13},         {Label1, "Label1", 13},
                 {Label3, "Label3", 13},         {Label4, "Label4", 13},
                 {Button1, "Button1", 13},       {StopButton, "StopButton", 13},
                 {ExitButton, "ExitButton", 13}, {ListBox1, "ListBox1", 13},
                 {Edit1, "Edit1", 16},           {TesztButton, "TesztButton", 13},
                 {Edit2, "Edit2", 19},           {UpDown1, "UpDown1", 11}};
    for (const auto& entry : fonts) {
        entry.control->setObjectName(QString::fromLatin1(entry.name));
        entry.control->setFont(ControlFont(entry.fontHeight));
    }

    // Labels take their width from their text.
    Label1->SetBounds(26, 16, 108, 16);
    Label3->SetBounds(170, 16, 68, 16);
    Label4->SetBounds(168, 86, 32, 16);
    Label2->SetBounds(174, 150, 34, 16);

    Place(ListBox1, 24, 40, 121, 185);
    ListBox1->Items().Add("PC hangszóró");
    ListBox1->SetHint(listHint);
    ListBox1->setPalette(WithBase(ListBox1, QPalette::Base));

    Place(Edit1, 168, 40, 129, 28);
    Edit1->SetReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus); // no tab stop
    // Midlight in place of Base sets the read-only field apart from the fields that take input.
    Edit1->setPalette(WithBase(Edit1, QPalette::Midlight));

    Place(TesztButton, 320, 40, 92, 28);

    Place(Edit2, 168, 108, 49, 32);
    Edit2->setPalette(WithBase(Edit2, QPalette::Base));

    // Sits flush against the tempo field: 168 + 49 = 217, with the same top and height.
    Place(UpDown1, 217, 108, 24, 32);
    // With steps of 10, one step up from 20 gives 30, and without wrapping a step up at 400 does
    // not jump to 20. These limits belong to the spinner; text typed into Edit2 is not checked
    // here.
    UpDown1->SetRange(20, 400);
    UpDown1->SetIncrement(10);
    UpDown1->SetWrap(false);
    UpDown1->SetPosition(20); // no field bound yet: nothing is written
    UpDown1->SetAssociate(Edit2);

    Place(Button1, 320, 112, 92, 28);
    Place(StopButton, 320, 152, 92, 28);
    Place(ExitButton, 320, 192, 92, 28);

    SetTabOrder({Button1, StopButton, ExitButton, ListBox1, Edit1, TesztButton, Edit2, UpDown1});
    SetActiveControl(TesztButton);
    UpdateScrollRange();
}

void TForm1::BindHandlers() {
    Button1->OnClick = [this] { Button1Click(); };
    ExitButton->OnClick = [this] { ExitClick(); };
    StopButton->OnClick = [this] { StopClick(); };
    ListBox1->OnClick = [this] { ListboxClick(); };
    TesztButton->OnClick = [this] { TsztClick(); };
    OnShow = [this] { OnShow1(); };
    OnCloseQuery = [this](bool& canClose) { OnCloseQuery1(canClose); };
    Edit2->OnChange = [this] { TambChange(); };
}

// Start-up, before the window exists on the screen. A failure (a list entry refused, Wav.dat
// unreadable) ends it at that step; the window is shown and used all the same.
void TForm1::FormCreate() {
    // Set first, because the later steps are handed State and not the folder.
    State.ProgramDir = programDirOverride_.empty() ? ProgramDir() : programDirOverride_;
    State.StopRequested = false;
    State.BeatCount = 0;
    SetBorderIcons(BorderIcons() & ~biMaximize);
    LocateDefaultSound(State);
    ApplyStartValue(State);
    State.PcSpeakerSelected = false;
    // Must be set before the tempo text is written, so that TambChange returns before it moves the
    // focus. It stays set until OnShow1 clears it, even if a step below fails.
    State.StartingUp = true;
    // Written here and again at the end: this one leaves the start value on display if a step in
    // between throws, the later one shows the tempo after the settings were read.
    Edit2->SetText(FormatTempo(State.Tempo));
    Label2->SetCaption("");
    BuildSoundList(State, *this);
    ReadSettingsFile(*this, State);
    // Runs after the settings are read, because it works from the name then standing in Edit1.
    DeriveBeatSource(State, Edit1->Text());
    Edit2->SetText(FormatTempo(State.Tempo));
    // The restored sound is decoded now, so the first beat of a run costs no file access.
    if (seams_.sound && !State.PcSpeakerSelected && !State.SoundFileName.empty())
        seams_.sound->Preload(State.SoundFileName);
}

void TForm1::Button1Click() {
    RunBeats(State, seams_, *this);
}

void TForm1::ExitClick() {
    Close();
}

void TForm1::StopClick() {
    // Only raises the flag and does not wait for a run to end.
    State.StopRequested = true;
    ExitButton->SetFocus();
}

void TForm1::ListboxClick() {
    // The qualifier is needed: the member of the same name hides the namespace function, and a
    // plain call would not compile.
    tambrix::ListboxClick(State, *this);
}

void TForm1::TsztClick() {
    tambrix::TsztClick(State, *this);
}

void TForm1::OnShow1() {
    Edit2->SetText(FormatTempo(State.Tempo));
    // Cleared only after the text is set, so that this write still counts as start-up.
    State.StartingUp = false;
    // A selection such as index 3 is kept. Index 0 or below goes on to select the first entry,
    // passing through 1 so that the index changes even if it was already 0.
    if (ListBox1->ItemIndex() > 0)
        return;
    ListBox1->SetFocus();
    ListBox1->SetItemIndex(1);
    ListBox1->SetItemIndex(0);
    TesztButton->SetFocus();
}

// Every way of closing comes here. A failed write of Wav.dat throws: the close is abandoned and
// the window stays; the click's release is not undone (the image stays readable).
void TForm1::OnCloseQuery1(bool& CanClose) {
    // Stays set even if the write below fails and the window remains open.
    State.StopRequested = true;
    const std::string name = Edit1->Text();
    ReleaseDefaultSound(State);
    WriteSettingsFile(name, State);
    // Set last, so that the close is granted only once the settings are written.
    CanClose = true;
}

void TForm1::TambChange() {
    // Set before the start-up test, so a change of tempo raises it in either case.
    State.StopRequested = true;
    if (State.StartingUp)
        return;
    Button1->SetFocus();
    Label2->SetCaption("");
}

std::string TForm1::TempoText() {
    return Edit2->Text();
}

void TForm1::SetReadout(const std::string& text) {
    Label2->SetCaption(text);
}

void TForm1::FocusStopButton() {
    StopButton->SetFocus();
}

// Without a sound output the beat passes silently and a run can go on.
void TForm1::SoundOneBeat(std::int64_t beatReading) {
    if (seams_.sound)
        tambrix::SoundOneBeat(State, *seams_.sound, beatReading);
}

void TForm1::ClearEntries() {
    ListBox1->Items().Clear();
}

void TForm1::AddEntry(const std::string& text) {
    ListBox1->Items().Add(text);
}

int TForm1::EntryCount() {
    return ListBox1->Items().Count();
}

// Expects an index from 0 to EntryCount() - 1.
std::string TForm1::EntryText(int index) {
    return ListBox1->Items()[index];
}

void TForm1::SetItemIndex(int index) {
    ListBox1->SetItemIndex(index);
}

// Expects a current entry, since the list's index is used as it stands.
std::string TForm1::SelectedEntryText() {
    return ListBox1->Items()[ListBox1->ItemIndex()];
}

std::string TForm1::SoundName() {
    return Edit1->Text();
}

void TForm1::SetSoundName(const std::string& name) {
    Edit1->SetText(name);
}

void TForm1::ClearReadout() {
    Label2->SetCaption("");
}

void TForm1::ClickTestButton() {
    TesztButton->Click();
}

void TForm1::FocusStartButton() {
    Button1->SetFocus();
}

// Sounds a beat at once by passing the clock's present reading to the other overload. Without a
// clock nothing sounds, even if there is an output.
void TForm1::SoundOneBeat() {
    if (seams_.clock)
        SoundOneBeat(seams_.clock->Counter());
}

// Expects a list with at least one entry.
std::string TForm1::FirstListEntryText() {
    return ListBox1->Items()[0];
}

void TForm1::SetTempoText(const std::string& text) {
    Edit2->SetText(text);
}

void TForm1::RestoreSelectionByName(const std::string& name) {
    RestoreSelection(*this, name);
}

// The readout follows the user's regional settings, read again whenever they change.
void TForm1::changeEvent(QEvent* event) {
    // The base class gets every event first, so its own handling is kept for the types not tested
    // here.
    TForm::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        ReloadDecimalSeparator();
}

} // namespace tambrix
