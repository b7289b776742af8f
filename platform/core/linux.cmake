# What only Linux gives: the executable's path (/proc), the timers' slack, the scheduler's intents and
# RealtimeKit.
target_sources(${target} PRIVATE
  linux/ProgramDir.cpp
  linux/TimerSlack.cpp
  priority/linux/LinuxSchedulerCalls.cpp priority/linux/LinuxSchedulerCalls.h
  priority/linux/LinuxThreadScheduler.cpp priority/linux/LinuxThreadScheduler.h
  priority/linux/RealtimeKit.cpp priority/linux/RealtimeKit.h
  priority/linux/ThreadPriority.cpp)
