/*
 * Chooses the one BeatSound call for a beat: the beep takes precedence over a file name, and an
 * empty name means the click.
 */
#include "beats/BeatOutput.h"

#include <cstring>

namespace tambrix {

void SoundOneBeat(const MetronomeState& state, BeatSound& sound, std::int64_t beatReading) {
    if (state.BeepSelected)
        sound.Beep(beatReading);
    else
        PlayBeat(state, sound, beatReading);
}

void PlayBeat(const MetronomeState& state, BeatSound& sound, std::int64_t beatReading) {
    const std::string& name = state.SoundFileName;
    // A name holding "abc", a zero and "x" has size 5 but length 3, so it is cut.
    const std::size_t length = std::strlen(name.c_str());
    if (length == 0)
        sound.PlayImage(state.ClickImage, beatReading);
    else if (length == name.size())
        sound.PlayFile(name, beatReading);
    else
        sound.PlayFile(name.substr(0, length), beatReading); // a zero inside ends the name
}

} // namespace tambrix
