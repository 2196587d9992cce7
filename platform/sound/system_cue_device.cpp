#include "system_cue_device.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "sound_output.h"
#include "wave_reader.h"

namespace sound {
namespace {

// The format of the program's own cues: the stream is opened in it, so that they never reopen it.
constexpr WaveFormat kUsualFormat{1, 16, 44100};
// How much of the file is written at a time: how long a new cue may wait for the one it cuts off.
constexpr std::chrono::milliseconds kBlock{20};

}  // namespace

SystemCueDevice::SystemCueDevice(std::string alsaDevice) : alsaDevice_(std::move(alsaDevice)) {}

SystemCueDevice::~SystemCueDevice() { close(); }

bool SystemCueDevice::open() {
    if (output_) {
        return true;
    }
    output_ = OpenPulseOutput(kUsualFormat);
    if (!output_) {
        output_ = OpenAlsaOutput(alsaDevice_);
    }
    if (!output_) {
        return false;
    }
    stopping_ = false;
    writer_ = std::thread([this] { writeCues(); });
    return true;
}

void SystemCueDevice::close() {
    if (!output_) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        next_.reset();
        sounding_ = false;
    }
    wake_.notify_all();
    writer_.join();
    output_.reset();
}

void SystemCueDevice::start(const std::string& path) {
    if (!output_) {
        return;
    }
    // The file is checked here, so that a broken one is silent at once.
    std::unique_ptr<WaveReader> cue = WaveReader::open(path);
    {
        const std::lock_guard lock(mutex_);
        next_ = std::move(cue);
        cutOff_ = true;
        sounding_ = next_ != nullptr;
    }
    wake_.notify_all();
}

bool SystemCueDevice::playing() {
    const std::lock_guard lock(mutex_);
    return sounding_;
}

void SystemCueDevice::writeCues() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || cutOff_; });
        if (stopping_) {
            return;
        }
        cutOff_ = false;
        std::unique_ptr<WaveReader> cue = std::move(next_);
        if (cue) {
            lock.unlock();
            play(*cue);
            lock.lock();
            if (!cutOff_) {
                sounding_ = false;
            }
        }
    }
}

void SystemCueDevice::play(WaveReader& cue) {
    const WaveFormat& format = cue.format();
    if (!output_->use(format)) {
        return;
    }
    const std::size_t blockFrames = std::max<std::size_t>(1, format.rate * kBlock.count() / 1000);
    std::vector<char> block(blockFrames * format.frameBytes());
    while (!interrupted()) {
        const std::size_t frames = cue.read(block.data(), blockFrames);
        if (frames == 0) {
            // The tail plays out before the device counts as silent.
            output_->drain();
            return;
        }
        if (!output_->write(block.data(), frames)) {
            return;
        }
    }
    output_->discard();
}

bool SystemCueDevice::interrupted() {
    const std::lock_guard lock(mutex_);
    return cutOff_ || stopping_;
}

}  // namespace sound
