/*
 * Turns SIGTERM, SIGHUP and SIGINT into an ordinary callback on the event loop. The handler writes
 * a byte to one end of a socket pair; a notifier on the other end wakes the loop, which drains the
 * bytes and calls onRequest. The pair is shared by the whole process, so only one instance may
 * exist at a time.
 */
#include "platform/controls/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace tambrix {
namespace {

// The signal handler may only write to a descriptor: the event loop reads the other end.
int signalPair[2] = {-1, -1};

void OnSignal(int) {
    // write() may change errno under the code that the signal interrupted.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPair[0], &byte, 1);
    errno = savedErrno;
}

constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGHUP, SIGINT};

} // namespace

struct TerminationSignals::Impl {
    std::function<void()> onRequest;
    std::unique_ptr<QSocketNotifier> notifier;

    void ReadPendingSignals() {
        char buffer[64];
        // The socket does not block, so read() ends the loop once nothing is left; three signals
        // waiting together give one call of onRequest.
        while (::read(signalPair[1], buffer, sizeof buffer) > 0) {
        }
        if (onRequest)
            onRequest();
    }
};

TerminationSignals::TerminationSignals(std::function<void()> onRequest)
    : impl_(std::make_unique<Impl>()) {
    impl_->onRequest = std::move(onRequest);
    // On failure no handler is installed, and the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPair) != 0)
        return;
    impl_->notifier = std::make_unique<QSocketNotifier>(signalPair[1], QSocketNotifier::Read);
    Impl* impl = impl_.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated,
                     [impl] { impl->ReadPendingSignals(); });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kTerminationSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The handlers go first, so that no later signal writes to a closed descriptor; the notifier
    // goes before the descriptor it watches.
    for (const int signalNumber : kTerminationSignals)
        ::signal(signalNumber, SIG_DFL);
    impl_->notifier.reset();
    for (int& fd : signalPair) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace tambrix
