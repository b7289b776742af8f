#pragma once

#include "audio/Mixer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tambrix {

// What tells one version of a file from another: a file that was rewritten or replaced since it
// was decoded has another size, modification time or inode.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0; // on Windows the file index

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path leads to; a path that leads nowhere has exists == false.
FileStamp StampOf(const std::string& path);

// The sound files decoded to the device's format, bounded by bytes.
//
// An entry remembers the stamp of the file it was decoded from, and a file whose stamp changed
// is decoded again. When the entries take more than the bound, the least recently used leave
// first; the sound fetched last, the current sound and the restored one always stay. Sounds
// that leave are handed out by TakeEvicted, not freed: the mixer may still be playing them.
class SoundCache {
public:
    // Decodes the file; null when it holds no playable sound.
    using Decode = std::function<std::unique_ptr<MixerSound>()>;

    explicit SoundCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // The sound of `path` as decoded from the file with `stamp`, decoding it (once) when no entry
    // of that stamp exists. Null when the file holds no playable sound. Counts as a use.
    const MixerSound* Fetch(const std::string& path, const FileStamp& stamp, const Decode& decode);

    // The sound playing now and the one restored at start-up are never evicted.
    void KeepCurrent(const std::string& path) { current_ = path; }
    void KeepRestored(const std::string& path) { restored_ = path; }
    // Those paths of the two that are set.
    std::vector<std::string> KeptPaths() const;

    // Every entry leaves (e.g. the device's format changed).
    void Clear();
    // The sounds that left since the last call.
    std::vector<std::unique_ptr<MixerSound>> TakeEvicted();

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return entries_.size(); }
    std::size_t MaxBytes() const { return maxBytes_; }

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        std::unique_ptr<MixerSound> sound;
        std::size_t bytes = 0;
    };
    using Entries = std::list<Entry>; // the most recently used first

    void Remove(Entries::iterator entry);
    void TrimToBound();

    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    Entries entries_;
    std::unordered_map<std::string, Entries::iterator> index_;
    std::string current_;
    std::string restored_;
    std::vector<std::unique_ptr<MixerSound>> evicted_;
};

} // namespace tambrix
