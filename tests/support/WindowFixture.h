#pragma once

#include "engine/MetronomeState.h"
#include "tests/support/RecordingSound.h"
#include "tests/support/ScriptedPump.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/VirtualClock.h"
#include "ui/MainWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tambrix::test {

// The real main window on a program folder of its own, wired to a virtual clock, a scripted
// pump and a sound that records every beat. No window exists until Create() or Start().
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    void TearDown() override { form.reset(); }

    // The window's creation: its layout, then StartUp.
    void Create();
    // Creation and showing, as the program's start does them; the window is active afterwards.
    void Start();

    // Runs the message loop as the program does (showing the window first); `first` runs from
    // the loop. Returns the loop's exit code; 99 when the program did not end within 20 s.
    int RunProgram(std::function<void()> first);

    // The object name of the control with the focus in the window (also while an error box
    // has the keyboard); empty when none.
    std::string Focused() const;

    MetronomeState& State() { return form->State(); }

    VirtualClock clock;
    ScriptedPump pump{clock};
    RecordingSound sound;
    std::unique_ptr<TempProgramDir> dir = std::make_unique<TempProgramDir>();
    std::unique_ptr<MainWindow> form;
};

} // namespace tambrix::test
