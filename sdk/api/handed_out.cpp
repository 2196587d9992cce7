/*
 * Groups handed-out texts into serial-numbered batches, so that an ending call can free older ones
 * by comparing numbers. A call notes the next serial without using it up, so its own results,
 * added on first use, are numbered at or above its start. Its destructor releases them before the
 * sweep in end, which spares them by that number.
 */
#include "handed_out.h"

#include <iterator>

namespace sonarello_api {

HandedOut::Call::Call(HandedOut& owner) : owner_(owner), start_(owner.nextSerial_) {
    owner_.calls_.push_back(start_);
}

HandedOut::Call::~Call() {
    if (results_) {
        owner_.release(*results_);
    }
    owner_.end(start_);
}

TextStore& HandedOut::Call::results() {
    if (!results_) {
        // List iterators stay valid while nested calls add or erase other batches.
        results_ = owner_.add();
    }
    return (*results_)->texts;
}

TextStore& HandedOut::Call::resultsWrittenInto(const sonarello_value* args) {
    TextStore* owner = owner_.heldArrayOwner(args);
    return owner != nullptr ? *owner : results();
}

HandedOut::HandedOut() { everyInstance().push_back(this); }

HandedOut::~HandedOut() { std::erase(everyInstance(), this); }

std::vector<HandedOut*>& HandedOut::everyInstance() {
    // Never destroyed: instances still alive at exit unregister after static objects have gone.
    static auto* handedOuts = new std::vector<HandedOut*>;
    return *handedOuts;
}

TextStore* HandedOut::heldArrayOwner(const sonarello_value* args) {
    if (args == nullptr) {
        return nullptr;
    }
    for (HandedOut* handedOut : everyInstance()) {
        for (Batch& batch : handedOut->batches_) {
            if (batch.held && batch.texts.gave(args)) {
                return &batch.texts;
            }
        }
    }
    return nullptr;
}

std::list<HandedOut::Batch>::iterator HandedOut::add() {
    batches_.push_back(Batch{nextSerial_++, true, {}});
    return std::prev(batches_.end());
}

void HandedOut::release(std::list<Batch>::iterator batch) {
    if (batch->texts.empty()) {
        batches_.erase(batch);
    } else {
        batch->held = false;
    }
}

void HandedOut::end(std::uint64_t start) {
    // Calls must end in reverse order of starting, as this drops the innermost.
    calls_.pop_back();
    const std::uint64_t enclosing = calls_.empty() ? 0 : calls_.back();
    // With an outer call begun at 5 and an inner one at 7, the inner end frees unheld batches 5
    // and 6; those below 5 wait for the outer end.
    std::erase_if(batches_, [&](const Batch& batch) {
        return !batch.held && batch.serial >= enclosing && batch.serial < start;
    });
}

}  // namespace sonarello_api
