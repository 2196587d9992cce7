/*
 * Builds the Italian sentences for screen readers from plain arguments, keeping no state between
 * calls. Columns and keys run in opposite directions, column 8 lying under key 1, so a function
 * given a column gets its key from KeyOfColumn, and WholeBoard goes through ColumnOfKey before it
 * hands each column to Column.
 */
#include "spoken_texts.h"

#include <QStringList>

namespace windows::spoken {

QString ArrowName(int column, bool full) {
    QString name = QStringLiteral("Tasto %1, colonna %2").arg(KeyOfColumn(column)).arg(column);
    if (full) {
        name += QStringLiteral(", piena");
    }
    return name;
}

QString ArrowDescription(int column) {
    // The key is also the arrow's place from the left: column 8 has key 1 and is announced as
    // arrow 1.
    return QStringLiteral("Freccia %1 da sinistra: lascia cadere una pedina rossa nella colonna %2")
        .arg(KeyOfColumn(column))
        .arg(column);
}

QString ComputerMove(int column) {
    return QStringLiteral("Il computer gioca: Colonna %1, tasto %2").arg(column).arg(KeyOfColumn(column));
}

QString FullColumn(int column) {
    return QStringLiteral("Colonna %1 piena, tasto %2").arg(column).arg(KeyOfColumn(column));
}

QString Column(const engine::Board& board, int column) {
    QStringList parts;
    int free = 0;
    for (int row = 1; row <= engine::kRows; ++row) {
        switch (board.cell(column, row)) {
            case engine::kPlayer:
                parts << QStringLiteral("rossa");
                break;
            case engine::kComputer:
                parts << QStringLiteral("gialla");
                break;
            default:
                ++free;
                break;
        }
    }
    if (free == 0) {
        parts << QStringLiteral("piena");
    } else {
        // Italian needs the singular for one: five pieces leave "1 libera", four leave "2 libere".
        parts << (free == 1 ? QStringLiteral("1 libera") : QStringLiteral("%1 libere").arg(free));
    }
    return QStringLiteral("%1: ").arg(KeyOfColumn(column)) + parts.join(QStringLiteral(", "));
}

QString WholeBoard(const engine::Board& board) {
    QStringList columns;
    for (int key = 1; key <= engine::kColumns; ++key) {
        columns << Column(board, ColumnOfKey(key));
    }
    return QStringLiteral("Tavoliere, dal basso. ") + columns.join(QStringLiteral(". "));
}

QString Score(const QString& player, const QString& playerWins, const QString& computer,
              const QString& computerWins) {
    // The four-argument arg fills all places in one pass, so a player named "%2" is spoken as
    // typed; chained calls would replace it.
    return QStringLiteral("Punteggio: %1 %2, %3 %4").arg(player, playerWins, computer, computerWins);
}

QString Difficulty(const QString& option) { return QStringLiteral("Difficoltà: ") + option; }

QString Music(bool on) { return on ? QStringLiteral("Musica accesa") : QStringLiteral("Musica spenta"); }

QString MusicItem(const QString& caption, bool on) {
    // The state follows a comma here, so it loses its capital: "musica accesa".
    return caption + QStringLiteral(", ") + Music(on).toLower();
}

QString Credits(const QString& playerLine, const QString& computerLine) {
    return playerLine + QStringLiteral(". ") + computerLine +
           QStringLiteral(". Un tasto o un clic chiude il gioco");
}

}  // namespace windows::spoken
