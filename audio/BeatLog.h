#pragma once

#include "audio/Mixer.h"
#include "platform/core/priority/ThreadPriority.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tambrix {

// A record of the sound path for the timing benchmarks, enabled by the environment variable
// TAMBRIX_BEAT_LOG=<file>: the counter reading of every play request (every beat), every
// callback with the frame clock's placement, the frame each request went to, and the audio
// thread's priority. `main` makes it and hands it to the sound service; each writer (the window's
// thread, the device keeper, the mixer and the audio callback) writes to it directly. It is kept
// in memory set aside as it is made and written to the file when the device keeper closes, so that
// neither a beat nor the audio callback ever waits for a file. Records beyond the room set aside
// are counted, not kept.
class BeatLog final : public Mixer::Trace {
public:
    // Null when the variable is unset or empty.
    static std::unique_ptr<BeatLog> FromEnvironment();
    explicit BeatLog(std::string path);

    // The window's thread: a play request with the beat's counter reading.
    void OnSubmit(std::int64_t reading);
    // The audio thread.
    void OnPriority(const ThreadPriority& priority);
    // The window's thread, once: the priority that a granted poll raise gives.
    void OnPollPriority(const ThreadPriority& priority) { pollPriority_ = priority; }
    // The window's thread: what became of a run's hold of real time (PollPriority), in words.
    void OnRunHold(const std::string& what);
    // The window's thread: the beats kept while a device opened went to it, at the event named
    // (a string that lives for the program).
    void OnHandOver(std::size_t beats, const char* event);
    // The window's thread, as the program ends: what the poll learnt of its sleeps' lateness.
    void OnPollStretch(const std::string& summary) { pollStretch_ = summary; }
    void OnCallback(std::int64_t entry, std::int64_t frame, int frames, double placed) override;
    void OnRequest(std::int64_t reading, std::int64_t frame, bool passed) override;

    // Writes the file; call once the audio thread has ended. `header` is written first.
    void Write(const std::string& header, const Mixer::Stats& stats) const;

private:
    struct Callback {
        std::int64_t entry, frame;
        double placed;
        int frames;
    };
    struct Request {
        std::int64_t reading, frame;
        bool passed;
    };
    template <typename T>
    static void Keep(std::vector<T>& into, const T& item, std::uint64_t& lost);

    std::string path_;
    std::vector<std::int64_t> submits_;
    std::vector<Callback> callbacks_;
    std::vector<Request> requests_;
    // Kept as it came, on the audio thread (no allocation there); put into words when written.
    std::optional<ThreadPriority> priority_;
    std::optional<ThreadPriority> pollPriority_;
    std::string pollStretch_ = "unknown";
    std::vector<std::string> runHolds_;
    std::vector<std::pair<std::size_t, const char*>> handOvers_;
    std::uint64_t lostFromWindow_ = 0, lostFromAudio_ = 0;
};

} // namespace tambrix
