#pragma once

#include "platform/core/priority/ThreadScheduler.h"

namespace tambrix {

// What the program's threads ask of the scheduler, by intent. A thread at real-time priority that
// never blocks takes a processor from everything else, and the system may end it (on Linux with
// SIGXCPU once RLIMIT_RTTIME is spent), so only threads that block often ask for real time: the
// audio thread here, which waits for every callback, and the window's thread for a poll's bounded
// stretch (PollPriority). Every other thread, and the window's thread outside its polls, runs at
// normal priority.

// Raises the audio thread: time-critical where the system allows it, else high, else nothing. A
// thread already at real time (SDL's audio thread that RealtimeKit raised as it started) keeps
// what it has. On a busy machine an audio thread at normal priority can be held up long enough
// for the device to run dry. Returns what the thread has afterwards.
ThreadPriority RaiseAudioThread(ThreadScheduler& scheduler);

// After the audio thread's own raise gave it `got`: where that is less than real time, the desktop
// is asked to lend the thread (`audioThread`, as ThisThread read it there) real time from outside,
// as SDL's PipeWire client asks nothing for its thread and the thread itself may not wait for the
// answer. Called by the thread that started the device, which may wait. What the audio thread
// runs at afterwards.
ThreadPriority LendAudioThread(ThreadScheduler& scheduler, const ThreadPriority& got,
                               std::uint64_t audioThread);

} // namespace tambrix
