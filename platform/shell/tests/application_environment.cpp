#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <memory>

namespace {

// One application object for every test, as widgets and the desktop services need one.
class ApplicationEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_.data()); }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[12] = "shell_tests";
    std::array<char*, 2> argv_{name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
