/*
 * Runs one close-and-open step on its own thread and hands the outcome back through state that
 * both sides share. The job is filled before the thread starts; the result belongs to the thread
 * until done is set, and then Finish moves it out.
 */
#include "audio/DeviceAttempt.h"

namespace tambrix {

DeviceAttempt::DeviceAttempt(std::shared_ptr<DeviceOpener> opener, Job job)
    : shared_(std::make_shared<Shared>()), opens_(job.open),
      closes_(job.close != nullptr || job.after != nullptr) {
    shared_->job = std::move(job);
    // The thread holds the opener and the job for as long as it runs, abandoned or not.
    thread_ =
        std::thread([opener = std::move(opener), shared = shared_, ended = shared_->job.ended] {
            opener->Run([&] { Run(*opener, *shared); });
            // Release pairs with the acquire in Done, so whoever sees true also sees the whole
            // result; ended follows, so its receiver finds the attempt done.
            shared->done.store(true, std::memory_order_release);
            if (ended)
                ended();
        });
}

DeviceAttempt::~DeviceAttempt() {
    if (thread_.joinable())
        thread_.join();
}

void DeviceAttempt::Run(DeviceOpener& opener, Shared& shared) {
    Job& job = shared.job;
    Mixer::Stats& closed = shared.result.closedCounts;
    const auto close = [&](std::unique_ptr<OpenedDevice> device) {
        if (device)
            closed += opener.Close(std::move(device));
    };
    if (job.after) {
        // This join may block for long, but only on this thread. A device that the earlier attempt
        // opened and nobody took is closed next.
        Result before = job.after->Finish();
        closed += before.closedCounts;
        close(std::move(before.opened));
    }
    close(std::move(job.close));
    if (job.open && job.clock != nullptr)
        if (auto opened = opener.Open(*job.clock, job.request)) {
            opened->mixer->SetExactPlacement(job.exactPlacement);
            opened->mixer->SetTrace(job.log.get());
            opened->log = job.log.get();
            opener.Start(*opened);
            shared.result.opened = std::move(opened);
        }
    if (job.shutdown) {
        opener.Shutdown();
        // Every audio thread has ended: the log is complete.
        if (job.log) {
            // A copy, so that the result carries this attempt's counts alone and the keeper can
            // add them to its own without doubling.
            Mixer::Stats counts = job.earlierCounts;
            counts += closed;
            job.log->Write(job.logHeader, counts);
        }
    }
}

DeviceAttempt::Result DeviceAttempt::Finish() {
    if (thread_.joinable())
        thread_.join();
    return std::move(shared_->result);
}

void DeviceAttempt::Abandon() {
    if (thread_.joinable())
        thread_.detach();
}

} // namespace tambrix
