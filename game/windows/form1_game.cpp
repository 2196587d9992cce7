// The game flow: a new game, the turn loop, the wait for the player, the end-of-game check and
// the timers around them.
#include <algorithm>
#include <array>

#include "evaluation.h"
#include "events/event_loop.h"
#include "form1.h"
#include "spoken_texts.h"

namespace windows {
namespace {

constexpr std::int16_t kHardLevel = 4;
constexpr std::int16_t kHardLevelLater = 3;

void AddOne(controls::Label& counter) { counter.setCaption(QString::number(counter.caption().toInt() + 1)); }

// How each end of a game shows: its cue and the banner's caption.
struct Ending {
    engine::Outcome outcome;
    const char* cue;
    const char* caption;
};
constexpr std::array<Ending, 3> kEndings{{
    {engine::Outcome::ComputerWon, "\\Perso.wav", "HAI PERSO"},
    {engine::Outcome::PlayerWon, "\\Vinto.wav", "HAI VINTO"},
    {engine::Outcome::Draw, "\\Perso.wav", "PARTITA PARI"},
}};

}  // namespace

void Form1::Cmdstart_Click() { NewGame(nullptr); }

void Form1::startGameFrom(const engine::Board& prepared) { NewGame(&prepared); }

void Form1::NewGame(const engine::Board* prepared) {
    filemenuNuova.setEnabled(false);
    PlayCue(QStringLiteral("\\click.wav"));
    SetColumnButtonsEnabled(false);
    Tmrint.setEnabled(true);
    Cmdstart.setEnabled(false);
    Lblpartita.setVisible(true);
    Lblpartita.setCaption(QStringLiteral("SEI PRONTO ?"));
    announcer_.announce(Lblpartita.caption());
    PlayCue(QStringLiteral("\\Inpartita.wav"));
    Timer3.setEnabled(true);
    engine::ClearBoard(board_);
    if (prepared != nullptr) {
        engine::CopyBoard(*prepared, board_);
    }
    PaintBoard(board_);
    RunTurnLoop();
}

void Form1::RunTurnLoop() {
    for (;;) {
        if (CheckGameOver()) {
            return;
        }
        WaitForPlayer();
        PaintBoard(board_);
        if (CheckGameOver()) {
            return;
        }
        const engine::SearchResult choice = services_.search(board_, 1, level_);
        if (engine::DropPiece(board_, choice.column, engine::kComputer).ok == engine::kFalse) {
            continue;  // the computer's turn passes without a piece
        }
        PaintBoard(board_);
        // No pause: counting to 30000 took a few milliseconds on the machines this game was made
        // for and takes microseconds now, so it would show nothing.
        comment.setText(QStringLiteral("Colonna %1").arg(choice.column));
        announcer_.announce(spoken::ComputerMove(choice.column));
        announceIfFull(choice.column);
        if (level_ == kHardLevel) {
            level_ = kHardLevelLater;
        }
    }
}

void Form1::WaitForPlayer() {
    EnableColumnsWithRoom();
    playerMoved_ = false;
    awaitingMove_ = true;
    comment.setText(QStringLiteral("Clicca Sulle Freccie"));
    emit waitingForPlayer();
    events::RunEventsUntil([this] { return playerMoved_; });
    awaitingMove_ = false;
}

bool Form1::CheckGameOver() {
    const engine::Outcome outcome = engine::BoardOutcome(board_);
    const auto* ending = std::find_if(kEndings.begin(), kEndings.end(),
                                      [outcome](const Ending& e) { return e.outcome == outcome; });
    if (ending == kEndings.end()) {
        return false;
    }
    Lblpartita.setVisible(true);
    PlayCue(QString::fromLatin1(ending->cue));
    Lblpartita.setCaption(QString::fromLatin1(ending->caption));
    announcer_.announce(Lblpartita.caption());
    // Timer4 ticks only once the events are dispatched again, so where it is enabled among these
    // steps does not show.
    Timer4.setEnabled(true);
    return true;
}

void Form1::Com_Click(int index) {
    awaitingMove_ = false;
    PlayCue(QStringLiteral("\\pink.wav"));
    // Only columns with room are enabled while the move is awaited, so the drop cannot fail.
    static_cast<void>(engine::DropPiece(board_, static_cast<std::int16_t>(index + 1), engine::kPlayer));
    PaintBoard(board_);
    announceIfFull(index + 1);
    comment.setText(QStringLiteral("Il Computer Pensa..!"));
    SetColumnButtonsEnabled(false);
    setMousePointer(controls::MousePointer::Hourglass);
    Timer1.setEnabled(true);
}

void Form1::Timer1_Timer() {
    setMousePointer(controls::MousePointer::Default);
    playerMoved_ = true;
    Timer1.setEnabled(false);
}

void Form1::Tmrint_Timer() {
    Label2.setCaption(QString::number(Label2.caption().toInt() + 1));
    if (Label2.caption() == QStringLiteral("3")) {
        Lblpartita.setCaption(QStringLiteral("VIA!!"));
        announcer_.announce(Lblpartita.caption());
        Label2.setCaption(QStringLiteral("0"));
        // Only while the move is awaited: after the player's click the buttons must stay
        // disabled, or a second red piece could go in before the computer moves.
        if (awaitingMove_) {
            EnableColumnsWithRoom();
        }
        Tmrint.setEnabled(false);
    }
}

void Form1::Timer3_Timer() {
    Lblpartita.setVisible(false);
    Timer3.setEnabled(false);
}

void Form1::Timer4_Timer() {
    comment.setText(QStringLiteral("Clicca su Nuova"));
    filemenuNuova.setEnabled(true);
    Lblpartita.setVisible(false);
    Cmdstart.setEnabled(true);
    if (Lblpartita.caption() == QStringLiteral("HAI VINTO")) {
        AddOne(Lblvinte);
    } else if (Lblpartita.caption() == QStringLiteral("HAI PERSO")) {
        AddOne(Lblperse);
    }
    announcer_.announce(
        spoken::Score(Lblgioc.caption(), Lblvinte.caption(), Label5.caption(), Lblperse.caption()));
    Timer4.setEnabled(false);
}

void Form1::announceIfFull(int column) {
    if (!engine::HasRoom(board_, column)) {
        announcer_.announce(spoken::FullColumn(column));
    }
}

void Form1::SetColumnButtonsEnabled(bool enabled) {
    for (auto& button : Com) {
        button.setEnabled(enabled);
    }
}

void Form1::EnableColumnsWithRoom() {
    for (auto& button : Com) {
        if (engine::HasRoom(board_, columnOf(button))) {
            button.setEnabled(true);
        }
    }
}

}  // namespace windows
