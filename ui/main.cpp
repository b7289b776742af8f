#include "platform/audio/SoundService.h"
#include "platform/audio/StretchPriority.h"
#include "platform/controls/Application.h"
#include "platform/controls/Locale.h"
#include "platform/controls/QtEventPump.h"
#include "platform/controls/SaveOnDisplayLoss.h"
#include "platform/controls/TerminationSignals.h"
#include "platform/core/Seams.h"
#include "platform/core/SteadyClock.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

// Program entry: the application object, the main window (its creation runs StartUp), then the
// message loop, which first shows the window (Showing) and ends after a granted close.
int main(int argc, char** argv) {
    // The audio device is opened first of all, so that its frame clock learns the stream while
    // the window is made; without one the program runs silently.
    tambrix::SteadyClock clock;
    const auto sound = tambrix::SoundService::Open(clock);

    QApplication app(argc, argv);
    QApplication::setWindowIcon(tambrix::ProgramIcon());

    tambrix::ReloadDecimalSeparator();

    tambrix::QtEventPump pump;
    // Made here, on the window's thread, whose polls it raises.
    tambrix::StretchPriority stretchPriority;
    sound->NotePollPriority(stretchPriority.Describe());
    const tambrix::Seams seams{&clock, &pump, sound.get(), &stretchPriority};
    // A device that goes away (the sound server restarts, a headset is unplugged) or was missing
    // at start-up is opened again; the timer runs on the window's event loop, never inside a
    // run's poll, and the service waits for nothing there.
    QTimer deviceWatch;
    QObject::connect(&deviceWatch, &QTimer::timeout, [&sound] { sound->MaintainDevice(); });
    deviceWatch.start(250);

    tambrix::MainWindow window(seams);
    // Log-off, shut-down and Ctrl+C reach the window as a close request: the close query runs.
    tambrix::TerminationSignals termination([&window] { window.Close(); });
    // The session manager's quit request (log-off, shut-down) runs the same close query; a close
    // that fails (Wav.dat cannot be written) asks the session to wait.
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&window](QSessionManager& manager) {
                         if (!window.Close())
                             manager.cancel();
                     });
    // The display going away ends the program from inside Qt, with no close request: the
    // settings are written first, as a close would write them.
    const tambrix::SaveOnDisplayLoss saveOnDisplayLoss([&window] { window.SaveSettings(); });
    const int code = tambrix::Application::Run(window);
    // The window goes at once; the beats already sounded (the last one of a run that the close
    // ended) still play out before the device closes.
    window.hide();
    sound->Drain();
    return code;
}
