// The main window for the keyboard and for screen readers: each key presses a control as a click
// does, under the control's own enabled rule; every control has an Italian name.
#include <QAccessible>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <vector>

#include "column_keys.h"
#include "form1.h"
#include "music_player.h"
#include "spoken_texts.h"

namespace windows {

// Keys count from the left of the screen and columns from the right, so the key is translated
// before it indexes Com. The key must lie in 1..kColumns, as operator[] does no range check.
controls::PictureButton& Form1::arrowOfKey(int key) {
    return Com[static_cast<std::size_t>(engine::ColumnOfKey(key) - 1)];
}

// The column comes from the button's position in the array: &Com[2] - Com.data() is 2, so the
// column is 3. The arrow must be an element of Com itself; for any other button the subtraction is
// undefined.
int Form1::columnOf(const controls::PictureButton& arrow) const {
    return static_cast<int>(&arrow - Com.data()) + 1;
}

void Form1::bindKeys() {
    for (int key = 1; key <= engine::kColumns; ++key) {
        // Qt's digit key codes are consecutive, so key 3 gives Qt::Key_1 + 2, which is Qt::Key_3.
        bindKey(QKeyCombination(static_cast<Qt::Key>(Qt::Key_1 + key - 1)), arrowOfKey(key));
    }
    bindKey(
        QKeyCombination(Qt::Key_Left), [this] { moveHighlight(-1); }, true);
    bindKey(
        QKeyCombination(Qt::Key_Right), [this] { moveHighlight(+1); }, true);
    // Space, Return and Enter get here when an arrow or no control has the focus; on another
    // focused control eventFilter uses them to press that control. Down has no such second
    // meaning.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Down}) {
        bindKey(QKeyCombination(key), [this] { pressHighlighted(); });
    }
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_N), Cmdstart);
    bindKey(QKeyCombination(Qt::Key_F2), Cmdstart);
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Q), Command1);
    bindKey(QKeyCombination(Qt::Key_F5), Opt1);
    bindKey(QKeyCombination(Qt::Key_F6), Opt2);
    bindKey(QKeyCombination(Qt::Key_F7), Op3);
    const auto openMenu = [this] { openMenuAtButton(); };
    bindKey(QKeyCombination(Qt::Key_F10), openMenu);
    bindKey(QKeyCombination(Qt::Key_Menu), openMenu);
    // The music switch is the menu's: its items can be chosen only while the menu can be opened.
    bindKey(QKeyCombination(Qt::Key_M), [this] {
        if (!canPress(Command2)) {
            return;
        }
        // switchMusic leaves exactly one of the two items enabled, the one leading to the other
        // state, so M works as a toggle. Triggering the item runs the same handler as choosing it
        // in the menu.
        if (filemenuMusicaoff.isEnabled()) {
            filemenuMusicaoff.trigger();
        } else if (filemenuMusicaon.isEnabled()) {
            filemenuMusicaon.trigger();
        }
    });

    // What the board holds, on demand, and the last announcement again.
    bindKey(QKeyCombination(Qt::Key_B), [this] { announcer_.announce(spoken::WholeBoard(board_)); });
    bindKey(QKeyCombination(Qt::Key_C), [this] {
        if (highlighted_ == nullptr) {
            announcer_.announce(QStringLiteral("Nessuna freccia scelta: Sinistra e Destra la scelgono"));
            return;
        }
        announcer_.announce(spoken::Column(board_, columnOf(*highlighted_)));
    });
    bindKey(QKeyCombination(Qt::Key_R), [this] { announcer_.announce(announcer_.lastText()); });
    setUpFocus();
}

void Form1::openMenuAtButton() {
    if (canPress(Command2)) {
        // The point is the button's lower left corner in screen coordinates, so the menu opens
        // just under it wherever the pointer is.
        Command2_Click(Command2.mapToGlobal(QPoint(0, Command2.height())), true);
    }
}

std::array<QWidget*, 6> Form1::buttonsAfterArrows() {
    return {&Cmdstart, &Opt1, &Opt2, &Op3, &Command2, &Command1};
}

void Form1::setUpFocus() {
    std::vector<QWidget*> order;
    for (int key = 1; key <= engine::kColumns; ++key) {
        order.push_back(&arrowOfKey(key));
    }
    const auto buttons = buttonsAfterArrows();
    order.insert(order.end(), buttons.begin(), buttons.end());
    // Focus is first taken from every child, then given back below to the ones in the order, so
    // the message box and other children cannot catch keys meant for the game. Children that are
    // windows themselves keep their own policy.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->isWindow()) {
            child->setFocusPolicy(Qt::NoFocus);
        }
    }
    // Tab reaches these; a click does not move the focus, so the mouse changes nothing it did not.
    for (std::size_t i = 0; i < order.size(); ++i) {
        order.at(i)->setFocusPolicy(Qt::TabFocus);
        order.at(i)->installEventFilter(this);
        // Each call links one pair, so going through the list in order chains them all: the arrows
        // from key 1 upwards, then the buttons.
        if (i > 0) {
            setTabOrder(order.at(i - 1), order.at(i));
        }
    }
    // Keys reach the window while no control has the focus; a click anywhere keeps the focus where
    // it is.
    setFocusPolicy(Qt::TabFocus);
}

// Arrows other than the ringed one are not tried, so before the keyboard is used the focus starts
// on the first usable button. If nothing qualifies, the focus stays where it is.
void Form1::focusFirstControl() {
    if (highlighted_ != nullptr && canPress(*highlighted_)) {
        highlighted_->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* control : buttonsAfterArrows()) {
        // isVisibleTo looks at whether the control would show with the window, so the test does
        // not depend on the window being on screen yet; Form_Load calls this from showEvent.
        if (control->isEnabled() && control->isVisibleTo(this)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool Form1::focusNextPrevChild(bool next) {
    // Qt also calls this when the focused control is disabled. Answering true without moving tells
    // it the matter is settled, so the focus is neither passed on nor cleared. tabbing_ marks a
    // real Tab press, which must still get away from a disabled control.
    if (!tabbing_ && focusWidget() != nullptr && !focusWidget()->isEnabled()) {
        return true;
    }
    // Qt lets Tab reach only the selected one of a group of options; here Tab goes through all.
    for (QWidget* option : std::initializer_list<QWidget*>{&Opt1, &Opt2, &Op3}) {
        option->setFocusPolicy(Qt::TabFocus);
    }
    bool moved = controls::Form::focusNextPrevChild(next);
    // The window takes keys only while no control has the focus; Tab passes it by.
    if (moved && focusWidget() == this) {
        // setUpFocus gave the window itself a tab policy, so it is a stop in the chain; one more
        // step in the same direction passes it.
        moved = controls::Form::focusNextPrevChild(next);
    }
    // The ring follows the focus onto an arrow.
    const auto arrow =
        std::find_if(Com.begin(), Com.end(), [this](const auto& b) { return &b == focusWidget(); });
    if (arrow != Com.end()) {
        ringArrow(&*arrow);
    }
    return moved;
}

// Sees the keys of the controls in the tab order before they do. Every key press on them ends
// here, handled as Tab, as a press of the focused control or by the window's own bindings, so Qt's
// built-in keys for buttons and options do not act a second time.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->window() != this) {
        return controls::Form::eventFilter(watched, event);
    }
    const bool isArrow =
        std::any_of(Com.begin(), Com.end(), [control](const auto& b) { return &b == control; });
    // The controls never see the press, so the matching release is held back as well.
    if (event->type() == QEvent::KeyRelease) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return controls::Form::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is left out of the mask on purpose: Shift+Tab has to count as plain to move backwards.
    const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        tabbing_ = true;
        // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is accepted
        // too; both give false, which means backwards.
        focusNextPrevChild(key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0);
        tabbing_ = false;
        return true;
    }
    const bool pressKey =
        plain && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    // With an arrow focused the key goes on to the window's binding, which presses the ringed
    // arrow. Repeats from a held key do not click the focused control.
    if (pressKey && !isArrow && !key->isAutoRepeat()) {
        // The focused control, as a click on it: the menu button opens its menu at the button.
        if (auto* option = qobject_cast<controls::OptionButton*>(control)) {
            if (option->isEnabled()) {
                option->select();
            }
        } else if (control == &Command2) {
            openMenuAtButton();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control);
                   button != nullptr && canPress(*button)) {
            button->click();
        }
        // Consumed even if the control was disabled and nothing was pressed; passed on, Space on a
        // disabled button would drop a piece through the ringed arrow.
        return true;
    }
    keyPressEvent(key);
    return true;
}

// Keeps at most one arrow ringed by clearing the old ring before setting the new one. The button
// must not be null. The pointer kept in highlighted_ refers to an element of Com, so it stays
// valid as long as the window.
void Form1::ringArrow(controls::PictureButton* button) {
    if (highlighted_ != button) {
        if (highlighted_ != nullptr) {
            highlighted_->setHighlighted(false);
        }
        highlighted_ = button;
        highlighted_->setHighlighted(true);
    }
    // Skipped when Tab has already put the focus on this arrow.
    if (!button->hasFocus() && button->isEnabled()) {
        button->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::moveHighlight(int step) {
    // The keys run from left to right, so the next arrow on the screen is the next key's.
    int key = 0;
    // The search starts from the ringed arrow's key, or from just outside the row when there is
    // none: 0 for a step right, so key 1 is tried first, and kColumns + 1 for a step left, so the
    // last key is.
    if (highlighted_ != nullptr) {
        key = engine::KeyOfColumn(columnOf(*highlighted_));
    } else if (step < 0) {
        key = engine::kColumns + 1;
    }
    // Arrows that cannot be pressed are stepped over: from key 3 going right with 4 full, the ring
    // lands on 5. There is no wrap at the ends.
    for (int next = key + step; next >= 1 && next <= engine::kColumns; next += step) {
        controls::PictureButton& button = arrowOfKey(next);
        if (canPress(button)) {
            ringArrow(&button);
            return;
        }
    }
}

void Form1::pressHighlighted() {
    // The ring can stay on an arrow that has since been disabled, because its column filled up or
    // the computer is moving, so it is tested at each press.
    if (highlighted_ != nullptr && canPress(*highlighted_)) {
        highlighted_->click();
    }
}

// The index must be the one PaintBoard uses for the same row and column, or readers would hear
// another cell's content.
void Form1::nameCell(std::size_t index, int column, int row, const QString& content) {
    grid[index]->setAccessibleName(
        QStringLiteral("Riga %1, colonna %2: %3").arg(row).arg(column).arg(content));
}

// Com is indexed by column here, not by key. Whether a column is full is read from the board and
// not from the button, since all arrows are disabled while the computer moves.
void Form1::nameArrows(const engine::Board& board) {
    for (int column = 1; column <= engine::kColumns; ++column) {
        QPushButton& button = Com[static_cast<std::size_t>(column - 1)];
        const QString name = spoken::ArrowName(column, !engine::HasRoom(board, column));
        // Qt tells readers of every setting, even of the same name.
        if (button.accessibleName() != name) {
            button.setAccessibleName(name);
        }
        const QString description = spoken::ArrowDescription(column);
        if (button.accessibleDescription() != description) {
            button.setAccessibleDescription(description);
        }
    }
}

void Form1::nameControls() {
    setAccessibleName(QStringLiteral("Il Gioco Del VORTELLO"));
    nameArrows(board_);
    for (int row = 1; row <= engine::kRows; ++row) {
        for (int column = 1; column <= engine::kColumns; ++column) {
            // The same row-by-row order as in PaintBoard: with 8 columns, row 2, column 3 is index
            // 8 + 2 = 10.
            nameCell(static_cast<std::size_t>((row - 1) * engine::kColumns + (column - 1)), column, row,
                     QStringLiteral("vuota"));
        }
    }
    for (const auto& cell : grid) {
        // Set once for all cells, since PaintBoard later changes only their names.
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
        // These descriptions are narrow literals with accented letters, so they are read as UTF-8;
        // fromLatin1 would garble the "à".
        row.option.setAccessibleDescription(QString::fromUtf8(row.description));
    }
    // The message's text is part of the name, so that readers hear each new message.
    const auto nameMessageLine = [this](const QString& text) {
        comment.setAccessibleName(QStringLiteral("Messaggi: ") + text);
    };
    // Called once directly because textChanged reports only later changes. The connection is added
    // at each call of nameControls, so a second call would name the line twice for every message.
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
    // True matches Form_Load, which starts the music when the window is first shown.
    nameMusicItems(true);
    // The widget is null when the music component could not be created.
    if (QWidget* midi = services_.music.widget()) {
        midi->setAccessibleName(QStringLiteral("Musica di sottofondo"));
    }
}

}  // namespace windows
