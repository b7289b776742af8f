/*
 * Both handlers share the chosen sound's name through the view: the list click stores it, the test
 * reads it back.
 */
#include "sound/SoundSelection.h"

#include "sound/SoundCatalogue.h"

namespace tambrix {

void ListboxClick(MetronomeState& state, SelectionView& view) {
    state.StopRequested = true;
    view.ClearReadout();
    view.SetSoundName(view.SelectedEntryText());
    ApplySpeakerRule(state, view.SoundName());
    // Comes last, as the nested TsztClick reads the name stored above.
    view.ClickTestButton();
}

void TsztClick(MetronomeState& state, SelectionView& view) {
    ApplyFileRule(state, view.SoundName());
    view.ClearReadout();
    view.SoundOneBeat();
    view.FocusStartButton();
}

} // namespace tambrix
