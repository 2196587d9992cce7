/*
 * Registers a global test environment that creates the QApplication before the first test runs and
 * destroys it after the last one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

// Widgets need one QApplication for the whole test program.
class QtApplication : public ::testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_.data()); }
    void TearDown() override { application_.reset(); }

  private:
    // QApplication keeps using argc and argv after its constructor, so they are members that
    // outlive it.
    int argc_ = 1;
    char name_[6] = "tests";
    std::array<char*, 2> argv_{name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
