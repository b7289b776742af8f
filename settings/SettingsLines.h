#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tambrix {

// The most bytes of Wav.dat that one line is read to. Line 1 names a sound, line 2 holds a tempo:
// neither can be longer than the longest path (4096 bytes) with every byte written as the
// three-byte escape of a raw byte. A longer line is no name and no tempo but a damaged file, and
// reading it whole could take any amount of memory and time.
inline constexpr std::size_t MaxSettingsLineBytes = 3 * 4096;

// Reads lines as Wav.dat's reader takes them: a line ends at LF or at CR LF and the line end is
// not part of the text; a CR that no LF follows is dropped; past the end of the input every line
// is empty. Input is pulled from the source only as far as the lines asked for need, so nothing
// after them is read.
//
// A line holds at most `maxLineBytes` bytes of input before its line end (a dropped CR counts, as
// it was read). When more come, the line is its first bytes up to that limit, and the reader
// stops there as it stops after the lines asked for: the rest of the line and whatever follows it
// are never read, and every later line is empty.
class SettingsLineReader {
public:
    // Fills up to `size` bytes of `buffer`; returns their count, 0 at the end of the input, or a
    // negative error number (-errno) when reading failed.
    using Source = std::function<ssize_t(char* buffer, std::size_t size)>;

    explicit SettingsLineReader(Source source, std::size_t chunkSize = 64 * 1024,
                                std::size_t maxLineBytes = MaxSettingsLineBytes);

    // The next line's bytes in `line`. Returns 0, or the error number of a failed read (`line`
    // then holds what came before the failure).
    int NextLine(std::string& line);

private:
    // Ends the input at an overlong line.
    int StopReading();

    Source source_;
    std::vector<char> buffer_;
    std::size_t maxLineBytes_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
    bool pendingCr_ = false;
};

struct SettingsLines {
    std::string first;
    std::string second;
};

// The first two lines of a whole file image, by the same rules.
SettingsLines SplitSettingsLines(std::string_view bytes,
                                 std::size_t maxLineBytes = MaxSettingsLineBytes);

} // namespace tambrix
