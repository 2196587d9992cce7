/*
 * Loads a reduced bank into the synthesizer from memory. A candidate is opened, cut down to the
 * song's sounds and registered under a made-up name; fluid_synth_sfload then calls back into the
 * file functions here, which look the bytes up by that name, and the name is dropped when the load
 * returns. A candidate that cannot be built or loaded gives way to the next.
 * addMemorySoundFontLoader must have run on the synthesizer first, or nothing there knows such a
 * name.
 */
#include "sound_font_loader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <span>
#include <vector>

#include "reduced_sound_font.h"
#include "sound_font.h"

namespace mci {
namespace {

// Counts opens, reads and seeks, failed ones included, but not tells or closes.
std::atomic<std::uint64_t> fileCalls{0};

// The fonts being loaded, by the name the synthesizer is given. A font is here only during its load.
class MemoryFiles {
  public:
    static MemoryFiles& instance() {
        static MemoryFiles files;
        return files;
    }

    // The synthesizer's other loaders take the name for a path when it refuses what ours gives: a
    // name longer than any path the system opens can never reach a file, whatever folder the process
    // is in.
    std::string add(std::span<const std::uint8_t> bytes) {
        const std::lock_guard lock(mutex_);
        std::string name = "memory-soundfont-" + std::to_string(++count_) + "/";
        // PATH_MAX includes the terminating null, so a name of that many characters is already one
        // too long: with 4096, the longest path has 4095.
        name.resize(PATH_MAX, 'x');
        files_.emplace(name, bytes);
        return name;
    }
    void remove(const std::string& name) {
        const std::lock_guard lock(mutex_);
        files_.erase(name);
    }
    std::optional<std::span<const std::uint8_t>> find(const char* name) {
        const std::lock_guard lock(mutex_);
        const auto found = files_.find(name);
        if (found == files_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    std::mutex mutex_;
    // Holds views, not copies, so the bytes must stay alive until remove. std::less<> lets find
    // compare a C string without building a std::string.
    std::map<std::string, std::span<const std::uint8_t>, std::less<>> files_;
    std::uint64_t count_ = 0;
};

struct OpenFile {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

void* openFile(const char* name) {
    ++fileCalls;
    const std::optional<std::span<const std::uint8_t>> bytes = MemoryFiles::instance().find(name);
    // The handle belongs to the synthesizer's loader until closeFile deletes it.
    return bytes ? new OpenFile{*bytes} : nullptr;
}

int readFile(void* buffer, fluid_long_long_t count, void* handle) {
    ++fileCalls;
    auto& file = *static_cast<OpenFile*>(handle);
    // All or nothing: with 100 bytes and position 90, a count of 10 is read, while 11 fails and
    // leaves the position alone. The subtraction cannot wrap, because reads and seeks keep the
    // position within the size.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.bytes.size() - file.position) {
        return FLUID_FAILED;
    }
    std::memcpy(buffer, file.bytes.data() + file.position, static_cast<std::size_t>(count));
    file.position += static_cast<std::size_t>(count);
    return FLUID_OK;
}

int seekFile(void* handle, fluid_long_long_t offset, int origin) {
    ++fileCalls;
    auto& file = *static_cast<OpenFile*>(handle);
    fluid_long_long_t base = 0;
    if (origin == SEEK_CUR) {
        base = static_cast<fluid_long_long_t>(file.position);
    } else if (origin == SEEK_END) {
        base = static_cast<fluid_long_long_t>(file.bytes.size());
    } else if (origin != SEEK_SET) {
        return FLUID_FAILED;
    }
    const fluid_long_long_t target = base + offset;
    // The end itself is a valid position: in 100 bytes, SEEK_END with offset 0 gives 100 and with
    // -4 gives 96, but 1 fails.
    if (target < 0 || static_cast<std::uint64_t>(target) > file.bytes.size()) {
        return FLUID_FAILED;
    }
    file.position = static_cast<std::size_t>(target);
    return FLUID_OK;
}

fluid_long_long_t tellFile(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<OpenFile*>(handle)->position);
}

int closeFile(void* handle) {
    delete static_cast<OpenFile*>(handle);
    return FLUID_OK;
}

}  // namespace

void addMemorySoundFontLoader(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (loader == nullptr) {
        return;
    }
    // The default loader keeps its own parser; only its file access is replaced.
    fluid_sfloader_set_callbacks(loader, openFile, readFile, seekFile, tellFile, closeFile);
    fluid_synth_add_sfloader(synth, loader);  // the synthesizer owns it now
}

SoundFontPart buildSoundFontFor(const std::vector<std::string>& candidates, const SongSounds& sounds,
                                std::size_t first, const BankOpener& open) {
    for (std::size_t candidate = first; candidate < candidates.size(); ++candidate) {
        try {
            // Passing one path at a time keeps `candidate` the index of the bank actually used,
            // which the caller needs to resume after it.
            const std::optional<OpenedSoundFont> opened = openSoundFont({candidates[candidate]}, open);
            if (!opened) {
                continue;
            }
            std::optional<std::vector<std::uint8_t>> part = reducedSoundFont(opened->font, sounds);
            // A file rewritten while it was read may have given tables of one and samples of another.
            if (part && opened->file->unchanged()) {
                return {Error::None, std::move(*part), opened->path, candidate};
            }
        } catch (const std::bad_alloc&) {
            // Like any bank that cannot be used; the process goes on.
        }
    }
    return {Error::NoSoundBank, {}, {}, candidates.size()};
}

SoundFontLoad loadSoundFont(fluid_synth_t* synth, const SoundFontPart& part) {
    MemoryFiles& files = MemoryFiles::instance();
    std::string name;
    try {
        name = files.add(part.bytes);
    } catch (const std::bad_alloc&) {
        return {Error::NoSoundBank, FLUID_FAILED, {}};
    }
    // The name is removed after a failed load too, so a later open by it is refused.
    SoundFontLoad load{Error::None, fluid_synth_sfload(synth, name.c_str(), 0), part.path};
    files.remove(name);
    if (load.id == FLUID_FAILED) {
        load.error = Error::NoSoundBank;
    }
    return load;
}

SoundFontLoad loadSoundFontFor(const std::vector<std::string>& candidates, const SongSounds& sounds,
                               const std::function<fluid_synth_t*(const SoundFontPart&)>& synthFor) {
    for (std::size_t first = 0;;) {
        // Once `first` reaches the end of the list, this returns an error, which ends the loop.
        const SoundFontPart part = buildSoundFontFor(candidates, sounds, first);
        if (part.error != Error::None) {
            return {part.error, FLUID_FAILED, {}};
        }
        // The synthesizer is asked for only once the part exists, so the callback can suit it to
        // that part. Null ends the search instead of trying another bank.
        fluid_synth_t* synth = synthFor(part);
        if (synth == nullptr) {
            return {Error::NoSoundBank, FLUID_FAILED, {}};
        }
        SoundFontLoad load = loadSoundFont(synth, part);
        if (load.error == Error::None) {
            return load;
        }
        // Skips the bank that was built but would not load, along with those already passed over:
        // after candidate 2 fails here, the search restarts at 3.
        first = part.candidate + 1;
    }
}

SoundFontLoad loadSoundFontFor(fluid_synth_t* synth, const std::vector<std::string>& candidates,
                               const SongSounds& sounds) {
    // Each candidate is tried on this same synthesizer.
    return loadSoundFontFor(candidates, sounds, [synth](const SoundFontPart&) { return synth; });
}

std::uint64_t memorySoundFontFileCalls() { return fileCalls.load(); }

}  // namespace mci
