/*
 * Gathers timing records in memory reserved up front and turns them into a text file in one go.
 * Each kind of record has its own container, so the file is grouped by kind and not by time; a
 * reader matches records through their counter readings. The window's side and the audio side fill
 * separate containers and separate loss counters, which is why nothing here locks, and why Write
 * has to come after both have stopped.
 */
#include "audio/BeatLog.h"

#include <cstdio>
#include <cstdlib>

namespace tambrix {

namespace {
// Room for about an hour and a half of callbacks at 512 frames and 48 kHz, and for the requests
// of far longer at any tempo the window offers.
constexpr std::size_t kCallbackRoom = std::size_t(1) << 19;
constexpr std::size_t kRequestRoom = std::size_t(1) << 16;
// A hold and its end for each of many runs; a hand-over for each of many wakes.
constexpr std::size_t kRunHoldRoom = 256;
constexpr std::size_t kHandOverRoom = 256;
} // namespace

std::unique_ptr<BeatLog> BeatLog::FromEnvironment() {
    const char* path = std::getenv("TAMBRIX_BEAT_LOG");
    if (path == nullptr || *path == '\0')
        return nullptr;
    // The file is first opened in Write, so a path that cannot be written shows up only at the
    // end, as a message on stderr.
    return std::make_unique<BeatLog>(path);
}

BeatLog::BeatLog(std::string path) : path_(std::move(path)) {
    submits_.reserve(kRequestRoom);
    callbacks_.reserve(kCallbackRoom);
    requests_.reserve(kRequestRoom);
    runHolds_.reserve(kRunHoldRoom);
    handOvers_.reserve(kHandOverRoom);
}

// The bound is the vector's own capacity, so push_back never reallocates; reserve may grant more
// than was asked, which makes the constants lower bounds here. The caller passes the loss counter
// of its own side.
template <typename T> void BeatLog::Keep(std::vector<T>& into, const T& item, std::uint64_t& lost) {
    if (into.size() < into.capacity())
        into.push_back(item); // within the reserved room: no allocation
    else
        ++lost;
}

void BeatLog::OnSubmit(std::int64_t reading) {
    Keep(submits_, reading, lostFromWindow_);
}

// Copying the text may allocate, since the reserve covers the string objects and not long
// contents; this one is for the window's thread only.
void BeatLog::OnRunHold(const std::string& what) {
    if (runHolds_.size() < kRunHoldRoom)
        runHolds_.push_back(what);
    else
        ++lostFromWindow_;
}

// Stores the pointer and not the text, which Write reads much later.
void BeatLog::OnHandOver(std::size_t beats, const char* event) {
    Keep(handOvers_, std::pair(beats, event), lostFromWindow_);
}

void BeatLog::OnPriority(const ThreadPriority& priority) {
    priority_ = priority; // once, on the first callback
}

void BeatLog::OnCallback(std::int64_t entry, std::int64_t frame, int frames, double placed) {
    Keep(callbacks_, Callback{entry, frame, placed, frames}, lostFromAudio_);
}

void BeatLog::OnRequest(std::int64_t reading, std::int64_t frame, bool passed) {
    Keep(requests_, Request{reading, frame, passed}, lostFromAudio_);
}

void BeatLog::Write(const std::string& header, const Mixer::Stats& stats) const {
    std::FILE* file = std::fopen(path_.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "tambrix: cannot write the beat log %s\n", path_.c_str());
        return;
    }
    std::fprintf(file, "# tambrix beat log: counter readings in ns\n%s\n", header.c_str());
    const std::string priority = priority_ ? priority_->Describe() : "unknown (no callback)";
    std::fprintf(file, "priority %s\n", priority.c_str());
    const std::string poll = pollPriority_ ? pollPriority_->Describe() : "unknown";
    std::fprintf(file, "poll-priority %s\n", poll.c_str());
    std::fprintf(file, "poll-stretch %s\n", pollStretch_.c_str());
    for (const std::string& hold : runHolds_)
        std::fprintf(file, "run-hold %s\n", hold.c_str());
    for (const auto& [beats, event] : handOvers_)
        std::fprintf(file, "handover %zu kept, at %s\n", beats, event);
    for (const std::int64_t reading : submits_)
        std::fprintf(file, "submit %lld\n", static_cast<long long>(reading));
    for (const Callback& c : callbacks_)
        std::fprintf(file, "callback %lld %lld %d %.1f\n", static_cast<long long>(c.entry),
                     static_cast<long long>(c.frame), c.frames, c.placed);
    // The last number is the frame in both forms; the word before it tells the case, as in
    // "request 5000 frame 240".
    for (const Request& r : requests_) {
        if (r.passed)
            std::fprintf(file, "request %lld passed %lld\n", static_cast<long long>(r.reading),
                         static_cast<long long>(r.frame));
        else
            std::fprintf(file, "request %lld frame %lld\n", static_cast<long long>(r.reading),
                         static_cast<long long>(r.frame));
    }
    // "unlogged" adds up both loss counters: 3 from the window and 5 from the audio side print as
    // 8, and anything above 0 means the lists above are incomplete.
    std::fprintf(file,
                 "stats callbacks %llu placed %llu passed %llu dropped %llu moves %llu "
                 "deferred %llu unlogged %llu\n",
                 static_cast<unsigned long long>(stats.callbacks),
                 static_cast<unsigned long long>(stats.placed),
                 static_cast<unsigned long long>(stats.passed),
                 static_cast<unsigned long long>(stats.dropped),
                 static_cast<unsigned long long>(stats.moves),
                 static_cast<unsigned long long>(stats.deferred),
                 static_cast<unsigned long long>(lostFromWindow_ + lostFromAudio_));
    std::fclose(file);
}

} // namespace tambrix
