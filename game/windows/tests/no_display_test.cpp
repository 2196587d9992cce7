// The program itself, where Qt would find no display for its windows.
#include <gtest/gtest.h>

#include "display_test_support.h"

namespace {

TEST(Program, EndsWithAMessageInsteadOfAbortingWithoutADisplay) {
    components::testing::expectEndsWithMessageWithoutADisplay(
        QStringLiteral(TAVOLIERE_PROGRAM), QStringLiteral("tavoliere: impossibile aprire il display %1\n"),
        QStringLiteral("tavoliere: nessun display su cui aprire le finestre\n"));
}

}  // namespace
