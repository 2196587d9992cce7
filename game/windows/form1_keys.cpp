// The main window for the keyboard and for screen readers: each key presses a control as a click
// does, under the control's own enabled rule; every control has an Italian name.
#include <QAccessible>
#include <array>

#include "form1.h"
#include "music_player.h"

namespace windows {
namespace {

constexpr std::size_t kColumns = 8;

// Com(i) lies above column i + 1 and column 1 is the rightmost, so the n-th button from the left
// (n from 1) is Com(8 - n).
std::size_t ColumnButtonAt(std::size_t fromLeft) { return kColumns - 1 - fromLeft; }

QString Ordinal(std::size_t fromLeft) {
    static const std::array<const char*, kColumns> kOrdinals{"prima",  "seconda", "terza",   "quarta",
                                                             "quinta", "sesta",   "settima", "ottava"};
    return QString::fromUtf8(kOrdinals.at(fromLeft));
}

}  // namespace

void Form1::bindKeys() {
    for (std::size_t fromLeft = 0; fromLeft < kColumns; ++fromLeft) {
        bindKey(QKeyCombination(static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(fromLeft))),
                Com[ColumnButtonAt(fromLeft)]);
    }
    bindKey(
        QKeyCombination(Qt::Key_Left), [this] { moveHighlight(-1); }, true);
    bindKey(
        QKeyCombination(Qt::Key_Right), [this] { moveHighlight(+1); }, true);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Down}) {
        bindKey(QKeyCombination(key), [this] { pressHighlighted(); });
    }
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_N), Cmdstart);
    bindKey(QKeyCombination(Qt::Key_F2), Cmdstart);
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Q), Command1);
    bindKey(QKeyCombination(Qt::Key_F5), Opt1);
    bindKey(QKeyCombination(Qt::Key_F6), Opt2);
    bindKey(QKeyCombination(Qt::Key_F7), Op3);
    const auto openMenu = [this] {
        if (canPress(Command2)) {
            Command2_Click(Command2.mapToGlobal(QPoint(0, Command2.height())));
        }
    };
    bindKey(QKeyCombination(Qt::Key_F10), openMenu);
    bindKey(QKeyCombination(Qt::Key_Menu), openMenu);
    // The music switch is the menu's: its items can be chosen only while the menu can be opened.
    bindKey(QKeyCombination(Qt::Key_M), [this] {
        if (!canPress(Command2)) {
            return;
        }
        if (filemenuMusicaoff.isEnabled()) {
            filemenuMusicaoff.trigger();
        } else if (filemenuMusicaon.isEnabled()) {
            filemenuMusicaon.trigger();
        }
    });

    // The window takes every key itself: a focused button or option would otherwise take Space
    // and the arrow keys.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->isWindow()) {
            child->setFocusPolicy(Qt::NoFocus);
        }
    }
    setFocusPolicy(Qt::StrongFocus);
}

void Form1::moveHighlight(int step) {
    int fromLeft = -1;
    if (highlighted_ != nullptr) {
        fromLeft = static_cast<int>(ColumnButtonAt(static_cast<std::size_t>(highlighted_ - Com.data())));
    } else if (step < 0) {
        fromLeft = static_cast<int>(kColumns);
    }
    for (int next = fromLeft + step; next >= 0 && next < static_cast<int>(kColumns); next += step) {
        controls::PictureButton& button = Com[ColumnButtonAt(static_cast<std::size_t>(next))];
        if (canPress(button)) {
            if (highlighted_ != nullptr) {
                highlighted_->setHighlighted(false);
            }
            highlighted_ = &button;
            highlighted_->setHighlighted(true);
            return;
        }
    }
}

void Form1::pressHighlighted() {
    if (highlighted_ != nullptr && canPress(*highlighted_)) {
        highlighted_->click();
    }
}

void Form1::nameCell(std::size_t index, int column, int row, const QString& content) {
    grid[index]->setAccessibleName(
        QStringLiteral("Riga %1, colonna %2: %3").arg(row).arg(column).arg(content));
}

void Form1::nameControls() {
    setAccessibleName(QStringLiteral("Il Gioco Del VORTELLO"));
    for (std::size_t fromLeft = 0; fromLeft < kColumns; ++fromLeft) {
        const std::size_t column = ColumnButtonAt(fromLeft) + 1;
        QPushButton& button = Com[column - 1];
        button.setAccessibleName(
            QStringLiteral("Colonna %1, %2 freccia da sinistra").arg(column).arg(Ordinal(fromLeft)));
        button.setAccessibleDescription(
            QStringLiteral("Lascia cadere una pedina rossa nella colonna %1 (tasto %2)")
                .arg(column)
                .arg(fromLeft + 1));
    }
    for (int row = 1; row <= engine::kRows; ++row) {
        for (int column = 1; column <= engine::kColumns; ++column) {
            nameCell(static_cast<std::size_t>((row - 1) * engine::kColumns + (column - 1)), column, row,
                     QStringLiteral("vuota"));
        }
    }
    for (const auto& cell : grid) {
        cell->setAccessibleDescription(
            QStringLiteral("Casella del tavoliere: la riga 1 è in basso, la colonna 1 a destra"));
    }
    Cmdstart.setAccessibleName(QStringLiteral("Nuova partita"));
    Cmdstart.setAccessibleDescription(QStringLiteral("Pulsante: inizia una partita (Ctrl+N o F2)"));
    Command1.setAccessibleName(QStringLiteral("Esci dal gioco"));
    Command1.setAccessibleDescription(QStringLiteral("Pulsante: chiude il gioco (Ctrl+Q)"));
    Command2.setAccessibleName(QStringLiteral("Menu"));
    Command2.setAccessibleDescription(
        QStringLiteral("Pulsante: apre il menu con Nuova, Musica, About ed Esci (F10)"));
    const struct {
        controls::OptionButton& option;
        const char* description;
    } options[] = {
        {Opt1, "Difficoltà: il computer guarda una mossa avanti (F5)"},
        {Opt2, "Difficoltà: il computer guarda due mosse avanti (F6)"},
        {Op3, "Difficoltà: il computer guarda quattro mosse avanti, poi tre (F7)"},
    };
    for (const auto& row : options) {
        row.option.setAccessibleName(row.option.text());
        row.option.setAccessibleDescription(QString::fromUtf8(row.description));
    }
    // The message's text is part of the name, so that readers hear each new message.
    const auto nameMessageLine = [this](const QString& text) {
        comment.setAccessibleName(QStringLiteral("Messaggi: ") + text);
    };
    nameMessageLine(comment.text());
    connect(&comment, &QLineEdit::textChanged, this, nameMessageLine);
    comment.setAccessibleDescription(
        QStringLiteral("Dice quando tocca a te e in quale colonna ha giocato il computer"));
    Lblpartita.setAccessibleName(QStringLiteral("Avviso della partita"));
    Lblpartita.setAccessibleDescription(QStringLiteral("Annuncia l'inizio e il risultato della partita"));
    Label2.setAccessibleName(QStringLiteral("Conto alla rovescia"));
    Lblgioc.setAccessibleName(QStringLiteral("Nome del giocatore"));
    Label5.setAccessibleName(QStringLiteral("Nome dell'avversario"));
    Lblvinte.setAccessibleName(QStringLiteral("Partite vinte dal giocatore"));
    Lblperse.setAccessibleName(QStringLiteral("Partite vinte dal computer"));
    Shape1.setAccessibleName(QStringLiteral("Pedine del giocatore: rosse"));
    Shape2.setAccessibleName(QStringLiteral("Pedine del computer: gialle"));
    if (QWidget* midi = services_.music.widget()) {
        midi->setAccessibleName(QStringLiteral("Musica di sottofondo"));
    }
}

}  // namespace windows
