#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "values.h"

namespace sonarello_api {

// What the library has handed out for one instance, kept by the rule of <sonarello/sonarello.h>:
// until the next call on the instance, and what a callback was given until it returns, then as
// the rest. Each call frees, once it has written its results, what was handed out before it began,
// except what a running callback holds or an enclosing call on the instance may still write into
// (a by-reference argument array the host got from the library).
class HandedOut {
  private:
    struct Batch {
        std::uint64_t serial;
        bool held;  // by a running callback or by the call it is the results of
        TextStore texts;
    };

  public:
    HandedOut();
    ~HandedOut();
    HandedOut(const HandedOut&) = delete;
    HandedOut& operator=(const HandedOut&) = delete;

    // One call on the instance, from its start to its end.
    class Call {
      public:
        explicit Call(HandedOut& owner);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        // Where the call's results go; they outlive the call.
        TextStore& results();
        // Where the texts a by-reference argument gets go when written into `args`: an array a
        // running callback of any instance was given keeps them, because the library reads it back
        // when the callback returns, whatever calls the callback makes before; any other array
        // with the results.
        TextStore& resultsWrittenInto(const sonarello_value* args);

      private:
        HandedOut& owner_;
        std::uint64_t start_;
        std::optional<std::list<Batch>::iterator> results_;
    };

    // What a callback is given, kept until it returns.
    class Held {
      public:
        explicit Held(HandedOut& owner) : owner_(owner), batch_(owner.add()) {}
        ~Held() { owner_.release(batch_); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        TextStore& texts() { return batch_->texts; }

      private:
        HandedOut& owner_;
        std::list<Batch>::iterator batch_;
    };

  private:
    std::list<Batch>::iterator add();
    // The batch of a running callback, of any instance, whose array `args` is, if any.
    static TextStore* heldArrayOwner(const sonarello_value* args);
    // Every instance's, so that a call on one finds the callback arrays of the others.
    static std::vector<HandedOut*>& everyInstance();
    // No longer held; an empty batch goes at once, so that events without texts keep nothing.
    void release(std::list<Batch>::iterator batch);
    void end(std::uint64_t start);

    std::list<Batch> batches_;  // oldest first
    std::uint64_t nextSerial_ = 0;
    std::vector<std::uint64_t> calls_;  // where each call in progress began, innermost last
};

}  // namespace sonarello_api
