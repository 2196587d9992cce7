/*
 * Checks the texts that the main window announces to screen readers during play, on key presses
 * and on changes of settings. The fixture collects them from the announcer's signal into one list.
 * Because texts wait in a queue, a test first lets the queue drain and then compares the whole
 * list, order included. Spoken keys are numbered from the left and board columns from the right,
 * so key = 9 - column.
 */
#include <QStringList>

#include "form1_fixture.h"

namespace windows {
namespace {

// What the main window tells screen readers of a game, in order, once each. The texts go out a
// short spacing apart, so the test waits for the queue to empty.
class Form1SpokenTest : public Form1Test {
  protected:
    // The base class has to run first, since it creates the form whose announcer is connected
    // here.
    void SetUp() override {
        Form1Test::SetUp();
        heard.clear();
        QObject::connect(&form->announcer(), &controls::Announcer::shown,
                         [this](const QString& text) { heard << text; });
    }

    void WaitForTheQueue() {
        // Ten seconds is an upper limit; the wait ends as soon as nothing is pending.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->announcer().pending() == 0; }, 10000));
    }

    // One line per text, for readable failures.
    [[nodiscard]] std::string Said(const QStringList& texts) const { return texts.join("\n").toStdString(); }
    [[nodiscard]] std::string Said() const { return Said(heard); }

    QStringList heard;
};

TEST_F(Form1SpokenTest, AGameIsToldFromTheStartToTheNewScore) {
    form->Lblgioc.setCaption("Anna");
    // Column 8 fills up with the player's pieces, then the computer wins along row 1.
    RunGame([&](int turn) {
        // The opening captions are driven by Tmrint, so its ticks are given by hand before the
        // first move.
        if (turn == 0) {
            for (int tick = 0; tick < 3; ++tick) {
                form->Tmrint.elapse();
            }
        }
        ClickColumn(8);
    });
    form->Timer4.elapse();
    WaitForTheQueue();
    EXPECT_EQ(Said(),
              Said(QStringList{
                  "SEI PRONTO ?", "VIA!!", "Il computer gioca: Colonna 5, tasto 4",
                  "Il computer gioca: Colonna 4, tasto 5", "Il computer gioca: Colonna 8, tasto 1",
                  "Il computer gioca: Colonna 3, tasto 6", "Colonna 8 piena, tasto 1",
                  "Il computer gioca: Colonna 2, tasto 7", "HAI PERSO", "Punteggio: Anna 0, Computer 1"}));
    EXPECT_EQ(form->Com[7].accessibleName(), "Tasto 1, colonna 8, piena");
}

// Turn 0 makes one move, turn 1 tries the keys, and later turns just play on so that the game can
// end. The piece dropped in column 8 is told as 1, and the computer's in column 5 as 4. One piece
// in a column of six leaves "5 libere".
TEST_F(Form1SpokenTest, KeysTellTheBoardTheRingedColumnAndRepeatTheLast) {
    RunGame([&](int turn) {
        if (turn == 0) {
            for (int tick = 0; tick < 3; ++tick) {
                form->Tmrint.elapse();
            }
            ClickColumn(8);
            return;
        }
        if (turn > 1) {
            ClickColumn(FirstEnabledColumn());
            return;
        }
        // Texts from the first turn may still be queued; clearing before they are out would let
        // them slip into the list checked below.
        WaitForTheQueue();
        heard.clear();
        QTest::keyClick(form.get(), Qt::Key_C);
        QTest::keyClick(form.get(), Qt::Key_Right);
        QTest::keyClick(form.get(), Qt::Key_C);
        QTest::keyClick(form.get(), Qt::Key_R);
        QTest::keyClick(form.get(), Qt::Key_B);
        WaitForTheQueue();
        EXPECT_EQ(Said(), Said(QStringList{
                              "Nessuna freccia scelta: Sinistra e Destra la scelgono", "1: rossa, 5 libere",
                              "1: rossa, 5 libere",
                              "Tavoliere, dal basso. 1: rossa, 5 libere. 2: 6 libere. 3: 6 libere. "
                              "4: gialla, 5 libere. 5: 6 libere. 6: 6 libere. 7: 6 libere. 8: 6 libere"}));
        // The turn still needs a move after the keys have been checked.
        ClickColumn(8);
    });
}

TEST_F(Form1SpokenTest, DifficultyAndMusicChangesAreToldButNotTheLoad) {
    // The load selects Facile and starts the music, yet neither may be announced.
    WaitForTheQueue();
    EXPECT_TRUE(heard.isEmpty()) << heard.join(" | ").toStdString();
    form->Opt2.click();
    QTest::keyClick(form.get(), Qt::Key_F7);
    form->filemenuMusicaoff.trigger();
    form->filemenuMusicaon.trigger();
    WaitForTheQueue();
    EXPECT_EQ(Said(), Said(QStringList{"Difficoltà: Medio", "Difficoltà: Difficile", "Musica spenta",
                                       "Musica accesa"}));
}

}  // namespace
}  // namespace windows
