/*
 * Hands cue paths from callers to one worker thread, which alone opens, starts and closes the
 * device. play() overwrites the single pending slot and raises asked_; the worker empties the
 * slot, starts the cue and sets handled_ to the count it took, which releases waiting queries.
 * Where both mutexes are held, mutex_ is taken first; opening and starting run without it, so
 * play() is not held up.
 */
#include "cue_player.h"

namespace sound {
namespace {

constexpr std::chrono::milliseconds kIdleCheck{250};

}  // namespace

// worker_ is declared last, so run() begins only after the members it uses exist.
CuePlayer::CuePlayer(std::unique_ptr<CueDevice> device, Now now)
    : device_(std::move(device)), now_(std::move(now)), worker_([this] { run(); }) {}

CuePlayer::~CuePlayer() {
    {
        // The worker's loop tests stopping_ before pending_, so a cue not yet taken is dropped.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CuePlayer::play(const std::string& path) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = path;
        ++asked_;
    }
    wake_.notify_all();
}

bool CuePlayer::playing() {
    std::unique_lock lock(mutex_);
    waitUntilStarted(lock);
    if (state_ != State::Open) {
        return false;
    }
    const std::lock_guard device(deviceMutex_);
    return device_->playing();
}

bool CuePlayer::deviceOpen() {
    std::unique_lock lock(mutex_);
    waitUntilStarted(lock);
    return state_ == State::Open;
}

void CuePlayer::waitUntilStarted(std::unique_lock<std::mutex>& lock) {
    started_.wait(lock, [this] { return handled_ == asked_ || stopping_; });
}

void CuePlayer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_) {
            startPending(lock);
        } else if (state_ == State::Open) {
            if (!wake_.wait_for(lock, kIdleCheck, [this] { return stopping_ || pending_.has_value(); })) {
                closeWhenSilent(lock);
            }
        } else {
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        }
    }
    if (state_ == State::Open) {
        const std::lock_guard device(deviceMutex_);
        device_->close();
        state_ = State::Closed;
    }
    started_.notify_all();
}

void CuePlayer::startPending(std::unique_lock<std::mutex>& lock) {
    // After a failure at 0 ms, a cue at 999 plays nothing and one at 1000 tries again.
    if (state_ == State::Unavailable && now_() - failedOpen_ >= kRetryOpenAfter) {
        state_ = State::Closed;
    }
    if (state_ == State::Closed) {
        lock.unlock();
        bool opened = false;
        {
            const std::lock_guard device(deviceMutex_);
            opened = device_->open();
        }
        lock.lock();
        state_ = opened ? State::Open : State::Unavailable;
        if (!opened) {
            failedOpen_ = now_();
        }
    }
    // Cues asked for while the device opened have replaced the pending one: the newest starts.
    const std::string path = std::move(*pending_);
    // Moving the string out leaves the optional engaged; without the reset the loop would start a
    // cue again.
    pending_.reset();
    // Read before mutex_ is released: if ticket is 3 and play() raises asked_ to 4 meanwhile,
    // handled_ becomes 3 and waiters stay until the newer cue is handled.
    const std::uint64_t ticket = asked_;
    if (state_ == State::Open) {
        lock.unlock();
        {
            const std::lock_guard device(deviceMutex_);
            device_->start(path);
        }
        lock.lock();
        lastSound_ = now_();
    }
    handled_ = ticket;
    started_.notify_all();
}

void CuePlayer::closeWhenSilent(std::unique_lock<std::mutex>& lock) {
    bool sounding = false;
    {
        const std::lock_guard device(deviceMutex_);
        sounding = device_->playing();
    }
    if (sounding) {
        lastSound_ = now_();
        return;
    }
    if (now_() - lastSound_ < kCloseAfterSilence) {
        return;
    }
    // Closing can take a while: a cue asked for meanwhile waits as pending and reopens the device.
    state_ = State::Closed;
    // The state is already Closed, so playing() answers false without waiting for the device.
    lock.unlock();
    {
        const std::lock_guard device(deviceMutex_);
        device_->close();
    }
    lock.lock();
}

}  // namespace sound
