/*
 * Checks that a widget's window procedure can be replaced, chained and restored, and that posted
 * events reach it as messages. A translator turns a PostedMessage into a WindowMessage, and the
 * procedures inner and outer log what they receive in a shared list. The tests compare that list
 * with the expected order of calls, so it has to be emptied before each test.
 */
#include "window_proc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

namespace components {
namespace {

// A posted event that stands for a window message, as a service's completion does.
class PostedMessage : public QEvent {
  public:
    PostedMessage(std::uint32_t number, std::uintptr_t parameter)
        : QEvent(type()), message(number), wParam(parameter) {}
    // registerEventType() hands out a new number on each call, so the static keeps the first one;
    // otherwise events and translator would be registered under different types.
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    std::uint32_t message;
    std::uintptr_t wParam;
};

std::optional<WindowMessage> translate(const QEvent& event) {
    // The cast is valid because this function is registered for PostedMessage::type() alone. 77 is
    // a fixed lParam that the tests can recognize in the log.
    const auto& posted = static_cast<const PostedMessage&>(event);
    return WindowMessage{posted.message, posted.wParam, 77};
}

struct Call {
    const char* procedure;
    QWidget* window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
// Must hold the replaced procedure before outer gets a message other than 1, since outer passes
// those on through it.
WindowProc savedByOuter = nullptr;

std::int32_t inner(QWidget* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    calls.push_back({"inner", w, m, wp, lp});
    return 11;
}

// Handles message 1 and hands everything else to the procedure it replaced.
std::int32_t outer(QWidget* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    calls.push_back({"outer", w, m, wp, lp});
    return m == 1 ? 0 : callWindowProc(savedByOuter, w, m, wp, lp);
}

class WindowProcs : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        registerMessageTranslator(PostedMessage::type(), &translate);
    }
    void post(QWidget& window, std::uint32_t message) {
        // The event must come from new, because postEvent takes ownership. Sending the posted
        // events right away delivers it without a running event loop.
        QCoreApplication::postEvent(&window, new PostedMessage(message, 5));
        QCoreApplication::sendPostedEvents(&window);
    }
};

TEST_F(WindowProcs, ReplacingReturnsThePreviousProcedure) {
    QWidget window;
    EXPECT_EQ(windowProc(window), &defaultWindowProc);
    EXPECT_EQ(setWindowProc(window, &inner), &defaultWindowProc);
    EXPECT_EQ(setWindowProc(window, &outer), &inner);
    EXPECT_EQ(windowProc(window), &outer);
    EXPECT_EQ(setWindowProc(window, &inner), &outer);
}

TEST_F(WindowProcs, PostedMessagesReachTheProcedureAndSavedOnesAreCalled) {
    QWidget window;
    setWindowProc(window, &inner);
    savedByOuter = setWindowProc(window, &outer);
    post(window, 1);
    post(window, 2);
    // Message 1 ends in outer. Message 2 is logged by outer first and then by inner, with the same
    // arguments, as outer forwards it.
    EXPECT_EQ(calls,
              (std::vector<Call>{
                  {"outer", &window, 1, 5, 77}, {"outer", &window, 2, 5, 77}, {"inner", &window, 2, 5, 77}}));
}

TEST_F(WindowProcs, RestoringStopsTheReplacement) {
    QWidget window;
    savedByOuter = setWindowProc(window, &outer);
    // The saved value is the default procedure, so the message posted next reaches neither logging
    // procedure.
    setWindowProc(window, savedByOuter);
    post(window, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcs, AMessageForADestroyedWindowIsDropped) {
    auto window = std::make_unique<QWidget>();
    setWindowProc(*window, &inner);
    QCoreApplication::postEvent(window.get(), new PostedMessage(1, 0));
    // Qt removes the events still pending for an object when it is destroyed, so the send below
    // has nothing to deliver to inner.
    window.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcs, NullSavedProcedureActsAsTheDefault) {
    // The null window is harmless here, as no procedure looks into it. 0 is the default's answer
    // and 11 is the mark of inner.
    EXPECT_EQ(callWindowProc(nullptr, nullptr, 1, 2, 3), 0);
    EXPECT_EQ(callWindowProc(&inner, nullptr, 1, 2, 3), 11);
}

}  // namespace
}  // namespace components
