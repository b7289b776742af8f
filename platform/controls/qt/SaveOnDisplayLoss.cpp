#include "platform/controls/SaveOnDisplayLoss.h"

#include "platform/controls/Application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace tambrix {
namespace {

std::function<void()> armedSave;

void SaveAtExit() noexcept {
    // Taken out first: whatever happens inside, it runs once.
    const std::function<void()> save = std::exchange(armedSave, nullptr);
    if (!save || Application::Terminated())
        return;
    try {
        save();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", Application::ErrorText(error.what()).c_str());
    } catch (...) {
        std::fputs("Unknown exception.\n", stderr);
    }
}

} // namespace

SaveOnDisplayLoss::SaveOnDisplayLoss(std::function<void()> save) {
    // Registered once, after everything main set up before it: exit() runs its handlers in the
    // reverse order of registration, so this one comes before their clean-up. Statics first made
    // later are gone by then, so `save` must not rely on them.
    static const bool registered = std::atexit(SaveAtExit) == 0;
    if (registered)
        armedSave = std::move(save);
}

SaveOnDisplayLoss::~SaveOnDisplayLoss() {
    armedSave = nullptr;
}

} // namespace tambrix
