# What only Linux gives: the executable's path (/proc), the timers' slack, the scheduler's limits.
target_sources(${target} PRIVATE
  linux/ProgramDir.cpp
  linux/TimerSlack.cpp
  priority/linux/LinuxSchedulerCalls.cpp)
