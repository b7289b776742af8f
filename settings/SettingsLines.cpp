/*
 * Cuts a byte stream into lines while pulling it in chunks, so a caller can stop early without
 * reading the rest. Unread bytes stay in the buffer from one call to the next, and a pending CR is
 * remembered across chunks, so a line or a CR LF pair may straddle two of them. Bytes already in
 * memory go through the same reader, which keeps one set of rules for both uses.
 */
#include "settings/SettingsLines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tambrix {

// The buffer gets at least one byte: a read of size 0 would return 0 and pass for the end of the
// input.
SettingsLineReader::SettingsLineReader(Source source, std::size_t chunkSize,
                                       std::size_t maxLineBytes)
    : source_(std::move(source)), buffer_(std::max<std::size_t>(chunkSize, 1)),
      maxLineBytes_(maxLineBytes) {}

// Drops the buffered rest and keeps the source from being asked again. The result is 0 because an
// overlong line is not a read error.
int SettingsLineReader::StopReading() {
    ended_ = true;
    pendingCr_ = false;
    position_ = filled_;
    return 0;
}

int SettingsLineReader::NextLine(std::string& line) {
    line.clear();
    std::size_t taken = 0; // bytes of input in this line so far, dropped CRs included
    for (;;) {
        if (position_ == filled_) {
            if (ended_) {
                pendingCr_ = false; // a CR at the very end ends nothing: dropped
                return 0;
            }
            const ssize_t got = source_(buffer_.data(), buffer_.size());
            if (got < 0)
                return static_cast<int>(-got);
            if (got == 0) {
                ended_ = true;
                continue;
            }
            position_ = 0;
            filled_ = static_cast<std::size_t>(got);
        }
        // Whether a CR ends the line shows only at the next byte, which may be in the next chunk.
        // Only a lone CR counts towards the limit.
        if (pendingCr_) {
            pendingCr_ = false;
            if (buffer_[position_] == '\n') {
                ++position_;
                return 0;
            }
            // The CR before this byte was a lone one: it has been dropped.
            if (++taken > maxLineBytes_)
                return StopReading();
        }
        const char* begin = buffer_.data() + position_;
        const char* end = buffer_.data() + filled_;
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        const auto run = static_cast<std::size_t>(stop - begin);
        // `taken` never exceeds the limit here, so the subtraction cannot wrap. With a limit of 4
        // and 3 bytes taken, a run of 2 adds one byte and stops.
        if (run > maxLineBytes_ - taken) {
            line.append(begin, maxLineBytes_ - taken);
            return StopReading();
        }
        line.append(begin, stop);
        taken += run;
        position_ = static_cast<std::size_t>(stop - buffer_.data());
        if (stop == end)
            continue;
        ++position_;
        if (*stop == '\n')
            return 0;
        pendingCr_ = true;
    }
}

SettingsLines SplitSettingsLines(std::string_view bytes, std::size_t maxLineBytes) {
    std::size_t offset = 0;
    SettingsLineReader reader(
        [&](char* buffer, std::size_t size) -> ssize_t {
            const std::size_t n = std::min(size, bytes.size() - offset);
            if (n > 0)
                std::memcpy(buffer, bytes.data() + offset, n);
            offset += n;
            return static_cast<ssize_t>(n);
        },
        64 * 1024, maxLineBytes);
    SettingsLines lines;
    // The results can be ignored, as this source never returns a negative count.
    reader.NextLine(lines.first);
    reader.NextLine(lines.second);
    return lines;
}

} // namespace tambrix
