#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tambrix {

// Reads lines as Wav.dat's reader takes them: a line ends at LF or at CR LF and the line end is
// not part of the text; a CR that no LF follows is dropped; a line has no length limit; past the
// end of the input every line is empty. Input is pulled from the source only as far as the lines
// asked for need, so nothing after them is read.
class SettingsLineReader {
public:
    // Fills up to `size` bytes of `buffer`; returns their count, 0 at the end of the input, or a
    // negative error number (-errno) when reading failed.
    using Source = std::function<ssize_t(char* buffer, std::size_t size)>;

    explicit SettingsLineReader(Source source, std::size_t chunkSize = 64 * 1024);

    // The next line's bytes in `line`. Returns 0, or the error number of a failed read (`line`
    // then holds what came before the failure).
    int NextLine(std::string& line);

private:
    Source source_;
    std::vector<char> buffer_;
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
SettingsLines SplitSettingsLines(std::string_view bytes);

} // namespace tambrix
