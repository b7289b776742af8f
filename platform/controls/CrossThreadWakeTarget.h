#pragma once

#include <functional>

// The window library's end of a CrossThreadWake: something on the window's thread that another
// thread can post a call to.
namespace tambrix::wake {

struct Target;

// On the window's thread: `delivered` runs there for every post that reaches it.
Target* MakeTarget(std::function<void()> delivered);
// From any thread, while the target lives.
void Post(Target& target);
// On the window's thread; posts not yet delivered are dropped.
void Destroy(Target* target);

} // namespace tambrix::wake
