// The developer's window where Qt would find no display for it.
#include <gtest/gtest.h>

#include "display_test_support.h"

namespace {

TEST(HostProgram, EndsWithAMessageInsteadOfAbortingWithoutADisplay) {
    const QString stale = components::testing::unusedXDisplay();
    struct Case {
        QString display;  // empty: none named
        QString message;
    };
    const Case cases[] = {
        {stale, QStringLiteral("sonarello-host: cannot open the display %1 (--script runs without one)\n")
                    .arg(stale)},
        {QString(), QStringLiteral("sonarello-host: no display is named (--script runs without one)\n")},
    };
    for (const Case& c : cases) {
        const components::testing::ProgramRun run =
            components::testing::runWithDisplay(QStringLiteral(SONARELLO_HOST_PROGRAM), c.display);
        ASSERT_TRUE(run.finished) << run.errors.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << c.display.toStdString();
        EXPECT_EQ(run.code, 1) << c.display.toStdString();
        EXPECT_EQ(run.errors.toStdString(), c.message.toStdString());
    }
}

}  // namespace
