/*
 * Exercises the announcer with a shown window and a running event loop. One test records each
 * shown text with its time to check order, spacing and completeness; the other looks through the
 * window's child widgets for what a screen reader would find.
 */
#include "controls/announcer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace controls {
namespace {

TEST(Announcer, TextsAskedForTogetherShowOneAfterAnotherSpacedAndNoneIsLost) {
    QWidget window;
    window.resize(100, 100);
    window.show();
    Announcer announcer(window);
    QStringList shown;
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // Connected before the first announce(), which emits shown before it returns. Text and time
    // are stored together, so equal indexes belong to the same text.
    QObject::connect(&announcer, &Announcer::shown, [&](const QString& text) {
        shown << text;
        at << clock.elapsed();
    });
    // Three texts in one turn of the event loop, as at the end of a game; an empty one is nothing.
    announcer.announce("Il computer gioca: Colonna 2, tasto 7");
    announcer.announce("");
    announcer.announce("HAI PERSO");
    announcer.announce("Punteggio: Anna 0, Computer 1");
    EXPECT_EQ(shown, QStringList{"Il computer gioca: Colonna 2, tasto 7"}) << "the first shows at once";
    // The event loop has not turned yet: one text is shown, while lastText() already gives the
    // last one accepted.
    EXPECT_EQ(announcer.lastText(), "Punteggio: Anna 0, Computer 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return announcer.pending() == 0; }, 5000));
    EXPECT_EQ(shown, (QStringList{"Il computer gioca: Colonna 2, tasto 7", "HAI PERSO",
                                  "Punteggio: Anna 0, Computer 1"}));
    ASSERT_EQ(at.size(), 3);
    // Ten milliseconds of slack allow for a timer that fires slightly early.
    EXPECT_GE(at[1] - at[0], Announcer::kSpacingMs - 10);
    EXPECT_GE(at[2] - at[1], Announcer::kSpacingMs - 10);
}

TEST(Announcer, EachTextIsANotificationOfItsOwnThatDrawsNothing) {
    QWidget window;
    window.resize(100, 100);
    window.show();
    Announcer announcer(window);
    announcer.announce("VIA!!");
    QStringList notices;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(child);
        if (readable != nullptr && readable->role() == QAccessible::Notification) {
            notices << readable->text(QAccessible::Name);
            EXPECT_TRUE(child->isVisible());
        }
        // Checked for every child, not just notifications: each may be visible to accessibility
        // but must cover no pixels.
        EXPECT_TRUE(child->geometry().isEmpty()) << child->metaObject()->className();
    }
    EXPECT_EQ(notices, QStringList{"VIA!!"});
}

}  // namespace
}  // namespace controls
