#include "platform/Application.h"
#include "platform/BeatSound.h"
#include "platform/QtEventPump.h"
#include "platform/Seams.h"
#include "platform/SteadyClock.h"
#include "platform/TerminationSignals.h"
#include "ui/Unit1.h"

#include <QApplication>

namespace {

// Stands in for the audio output until the sound service is wired: a beat sounds nothing.
class SilentSound : public tambrix::BeatSound {
public:
    void Beep(std::int64_t) override {}
    void PlayImage(const std::uint8_t*, std::int64_t) override {}
    void PlayFile(const std::string&, std::int64_t) override {}
};

} // namespace

// Program entry: the application object, the main window (its creation runs FormCreate), then
// the message loop, which first shows the window (OnShow1) and ends after a granted close.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(tambrix::ProgramIcon());

    tambrix::SteadyClock clock;
    tambrix::QtEventPump pump;
    SilentSound sound;
    const tambrix::Seams seams{&clock, &pump, &sound};

    tambrix::TForm1 form(seams);
    // Log-off, shut-down and Ctrl+C reach the window as a close request: the close query runs.
    tambrix::TerminationSignals termination(
        [&form] { tambrix::Application::Guard([&form] { form.Close(); }); });
    return tambrix::Application::Run(form);
}
