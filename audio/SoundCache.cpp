/*
 * Keeps decoded sounds in a list ordered by use, with an index from path to list node and a
 * running byte total. Fetch reorders or refills the list and trims it after a decode. Remove is
 * the one way out and keeps list, index and total in step; the sounds it takes out wait in
 * evicted_ until TakeEvicted hands them over.
 */
#include "audio/SoundCache.h"

#include <iterator>
#include <utility>

namespace tambrix {

namespace {

// What an entry costs besides its samples: its node, its index slot and its path.
std::size_t EntryBytes(const std::string& path, const MixerSound* sound) {
    constexpr std::size_t kBookkeeping = 256;
    return kBookkeeping + path.size() +
           (sound ? sizeof(MixerSound) + sound->samples.capacity() * sizeof(float) : 0);
}

} // namespace

const MixerSound* SoundCache::Fetch(const std::string& path, const FileStamp& stamp,
                                    const Decode& decode) {
    if (const auto found = index_.find(path); found != index_.end()) {
        const Entries::iterator entry = found->second;
        if (entry->stamp == stamp) {
            // Splicing relinks the node without moving the entry, so the iterator in index_ stays
            // valid.
            entries_.splice(entries_.begin(), entries_, entry);
            return entry->sound.get();
        }
        Remove(entry); // the file changed since it was decoded
    }
    std::unique_ptr<MixerSound> sound = decode();
    const std::size_t bytes = EntryBytes(path, sound.get());
    // A null sound gets an entry too, so an unplayable file is not decoded again while that entry
    // and its stamp last.
    entries_.push_front(Entry{path, stamp, std::move(sound), bytes});
    index_[path] = entries_.begin();
    bytes_ += bytes;
    TrimToBound();
    return entries_.front().sound.get();
}

std::vector<std::string> SoundCache::KeptPaths() const {
    std::vector<std::string> paths;
    for (const std::string* path : {&current_, &restored_})
        if (!path->empty() && (paths.empty() || paths.front() != *path))
            paths.push_back(*path);
    return paths;
}

void SoundCache::Clear() {
    while (!entries_.empty())
        Remove(entries_.begin());
}

std::vector<std::unique_ptr<MixerSound>> SoundCache::TakeEvicted() {
    return std::exchange(evicted_, {});
}

void SoundCache::Remove(Entries::iterator entry) {
    bytes_ -= entry->bytes;
    if (entry->sound)
        evicted_.push_back(std::move(entry->sound));
    // The index goes first: its key is read from the entry that the next line destroys.
    index_.erase(entry->path);
    entries_.erase(entry);
}

void SoundCache::TrimToBound() {
    // From the least recently used towards the front, which was just fetched and stays.
    auto entry = entries_.end();
    while (bytes_ > maxBytes_ && entry != entries_.begin()) {
        --entry;
        if (entry == entries_.begin())
            break;
        if (entry->path == current_ || entry->path == restored_)
            continue;
        // Taken before the removal invalidates entry; the next step back then lands on the removed
        // node's more recently used neighbour.
        const auto newer = std::next(entry);
        Remove(entry);
        entry = newer;
    }
}

} // namespace tambrix
