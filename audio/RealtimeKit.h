#pragma once

namespace tambrix {

// Asks RealtimeKit, the system service through which desktop sound programs get real-time
// priority as ordinary users, over the system bus, for real-time priority of the calling thread.
// SDL carries the request (it loads the bus library itself when the system has it, so the program
// needs no new library) and sets the CPU-time limit that the service demands of a real-time
// process first. False when no bus, no service or no grant: the caller goes on without it.
// It blocks for the bus's round trip: ask once per thread, never per beat (the service also
// grants only a few requests per process within 20 s).
bool AskRealtimeKitForRealTime();

} // namespace tambrix
