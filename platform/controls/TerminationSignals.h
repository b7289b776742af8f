#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tambrix {

// Turns SIGTERM, SIGHUP and SIGINT (log-off, shut-down, a terminal's Ctrl+C) into a call on the
// window's thread, delivered through the event loop like any other event: inside a run it is
// handled in the next coarse wait, as a click on the close box would be.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void ReadPendingSignals();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tambrix
