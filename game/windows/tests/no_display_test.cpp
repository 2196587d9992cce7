// The program itself, where Qt would find no display for its windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display_test_support.h"

namespace {

TEST(Program, EndsWithAMessageInsteadOfAbortingWithoutADisplay) {
    const QString stale = components::testing::unusedXDisplay();
    struct Case {
        QString display;  // empty: none named
        QString message;
    };
    const Case cases[] = {
        {stale, QStringLiteral("tavoliere: impossibile aprire il display %1\n").arg(stale)},
        {QString(), QStringLiteral("tavoliere: nessun display su cui aprire le finestre\n")},
    };
    for (const Case& c : cases) {
        const components::testing::ProgramRun run =
            components::testing::runWithDisplay(QStringLiteral(TAVOLIERE_PROGRAM), c.display);
        ASSERT_TRUE(run.finished) << run.errors.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << c.display.toStdString();
        EXPECT_EQ(run.code, EXIT_FAILURE) << c.display.toStdString();
        EXPECT_EQ(run.errors.toStdString(), c.message.toStdString());
    }
}

}  // namespace
