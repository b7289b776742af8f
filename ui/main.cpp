#include "audio/BeatLog.h"
#include "audio/SoundService.h"
#include "platform/controls/Application.h"
#include "platform/controls/ApplicationInstance.h"
#include "platform/controls/CrossThreadWake.h"
#include "platform/controls/FontWarmUp.h"
#include "platform/controls/Locale.h"
#include "platform/controls/RepeatingTimer.h"
#include "platform/controls/SaveOnDisplayLoss.h"
#include "platform/controls/SessionEndRequest.h"
#include "platform/controls/TerminationSignals.h"
#include "platform/controls/UserActivity.h"
#include "platform/controls/WindowEventPump.h"
#include "platform/core/SteadyClock.h"
#include "platform/core/TimeAndEvents.h"
#include "ui/MainWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Program entry: the application object, the main window (its creation runs StartUp), then the
// message loop, which first shows the window (Showing) and ends after a granted close.
int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded sounds are large blocks that come and go. glibc raises its threshold for serving
    // a block from mmap to the size of each such block freed, and from then on keeps them in the
    // heap, where their memory stays resident after the cache let them go (about twice the
    // cache's bound after many long sounds). With the threshold fixed at its usual value, a
    // freed sound goes back to the system. Set before any other thread runs.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // The audio device opens on a thread of its own once the window is on the screen: at the
    // first tick of the device timer below, or at once for a beat or a run before that. Its
    // stream then runs, so that its frame clock has learnt it before a first beat; a beat asked
    // for while it opens is kept. Later than the window, so that opening it does not hold up the
    // window's first paint (docs/measurements.md). Without a device the program runs silently.
    tambrix::SteadyClock clock;
    tambrix::SoundServiceOptions soundOptions;
    soundOptions.openAtOnce = false;
    const std::shared_ptr<tambrix::BeatLog> beatLog = tambrix::BeatLog::FromEnvironment();
    soundOptions.beatLog = beatLog;
    const auto sound = tambrix::SoundService::Open(clock, soundOptions);
    std::jthread fonts = tambrix::StartFontWarmUp();

    // Every window of the program shows its icon.
    tambrix::ApplicationInstance application(argc, argv);

    tambrix::ReloadDecimalSeparator();

    tambrix::WindowEventPump pump;
    // Made here, on the window's thread, whose polls it raises.
    tambrix::PollPriority pollPriority(tambrix::SystemScheduler());
    if (beatLog) {
        beatLog->OnPollPriority(pollPriority.ForThePoll());
        pollPriority.SetHoldReport(
            [&beatLog](const std::string& what) { beatLog->OnRunHold(what); });
    }
    const tambrix::TimeAndEvents timeAndEvents{&clock, &pump, &pollPriority};
    // The device's keeper hears of the time passing from this timer: it opens the device at its
    // first tick (the window is on the screen by then), opens a device again that went away or
    // was missing, and lets an idle one rest. The timer runs on the window's event loop, never
    // inside a run's poll, and the keeper waits for nothing there.
    const tambrix::RepeatingTimer deviceTick(std::chrono::milliseconds(250),
                                             [&sound] { sound->device.Tick(); });
    // An attempt that opens or closes the device wakes the window's thread as it ends, so that a
    // beat kept while the device opened (a Test after a rest) sounds at once, not at the next tick.
    const tambrix::CrossThreadWake attemptEnded([&sound] { sound->device.AttemptEnded(); });
    sound->device.TellWhenAttemptsEnd(attemptEnded.Asker());

    tambrix::MainWindow window(timeAndEvents, &sound->player);
    // The user coming back wakes a resting device, so that its frame clock has learnt the stream
    // by the time a button is pressed.
    const tambrix::UserActivity userActivity([&sound] { sound->device.UserActive(); });
    // Log-off, shut-down and Ctrl+C reach the window as a close request: the close query runs.
    tambrix::TerminationSignals termination([&window] { window.Close(); });
    // The session manager's quit request (log-off, shut-down) runs the same close query; a close
    // that fails (Wav.dat cannot be written) asks the session to wait.
    const tambrix::SessionEndRequest sessionEnd(window);
    // The display going away ends the program from inside Qt, with no close request: the
    // settings are written first, as a close would write them.
    const tambrix::SaveOnDisplayLoss saveOnDisplayLoss([&window] { window.SaveSettings(); });
    const int code = tambrix::Application::Run(window);
    // The window goes at once; the beats already sounded (the last one of a run that the close
    // ended) still play out before the device closes.
    window.Hide();
    sound->device.PlayOut();
    if (beatLog)
        beatLog->OnPollStretch(pollPriority.StretchSummary());
    // A sound server that does not answer (stopped, hung) holds a device's close up for as long
    // as it does not: the close is left to itself then, and the program ends at once, with its
    // settings saved, freeing nothing that the close may still use.
    if (!sound->device.Close()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
