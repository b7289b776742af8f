#pragma once

namespace tambrix {

// ALSA, which SDL loads for its ALSA driver, prints its errors straight to stderr: with no sound
// device that is eight lines at every attempt to open one, about once a second for as long as the
// program runs, while the program goes on silently and opens a device once one is there. So
// while SDL's audio runs on ALSA, ALSA's messages are dropped. To be called after SDL's audio
// subsystem has started (again); does nothing when it runs on another driver.
void DropAlsaMessagesWhileInUse();

} // namespace tambrix
