// The developer's window where Qt would find no display for it.
#include <gtest/gtest.h>

#include "display_test_support.h"

namespace {

TEST(HostProgram, EndsWithAMessageInsteadOfAbortingWithoutADisplay) {
    components::testing::expectEndsWithMessageWithoutADisplay(
        QStringLiteral(SONARELLO_HOST_PROGRAM),
        QStringLiteral("sonarello-host: cannot open the display %1 (--script runs without one)\n"),
        QStringLiteral("sonarello-host: no display is named (--script runs without one)\n"));
}

}  // namespace
