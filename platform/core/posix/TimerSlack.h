#pragma once

namespace tambrix {

// Asks that the calling thread's timers end as close to their deadline as the system allows,
// rather than being deferred to batch them with others. The setting is the thread's, for all its
// timers; it matters where the thread runs without real-time priority, which has no slack. True
// where the system took it. One implementation per system (linux/: prctl).
bool AskLeastTimerSlack();

} // namespace tambrix
