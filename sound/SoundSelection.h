#pragma once

#include "engine/MetronomeState.h"

#include <string>

namespace tambrix {

// What choosing a sound needs of the window. The window implements it with its controls; tests
// drive the handlers through a small fake.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    // Text of the sound list's highlighted entry (ListBox1 at its ItemIndex).
    virtual std::string SelectedEntryText() = 0;
    // The selected sound's name, the read-only field Edit1.
    virtual std::string SoundName() = 0;
    virtual void SetSoundName(const std::string& name) = 0;
    // The readout of the measured tempo, Label2, := empty.
    virtual void ClearReadout() = 0;
    // The Test button's own Click: runs TsztClick as a press does, nested in the caller.
    virtual void ClickTestButton() = 0;
    // The focus to the Start button, Button1.
    virtual void FocusStartButton() = 0;
    // Sounds one beat from the state's beat source, at once.
    virtual void SoundOneBeat() = 0;
};

// A click in the sound list: asks a run under way to stop after its current beat, clears the
// readout, takes the highlighted entry as the selected sound, applies the speaker rule, and
// presses Test, which rebuilds the file name and sounds one test beat.
void ListboxClick(MetronomeState& state, SelectionView& view);

// The Test button: rebuilds SoundFileName from the selected name (Edit1, not the list), clears
// the readout, sounds one beat and moves the focus to Start. It leaves StopRequested and
// PcSpeakerSelected alone, so a run goes on and this beat is not counted.
void TsztClick(MetronomeState& state, SelectionView& view);

} // namespace tambrix
