// The main window's load, board view, options, popup menu, music and leaving.
#include "form1.h"

#include <QCloseEvent>
#include <QCursor>

#include "music_player.h"
#include "sound/sound_cue.h"
#include "spoken_texts.h"

namespace windows {

Form1::~Form1() = default;

void Form1::connectHandlers() {
    // Each option stores a search depth, which RunTurnLoop hands to the search. The loop lowers 4
    // to 3 after the computer's first piece, and a later selection of Op3 sets 4 again.
    connect(&Opt1, &controls::OptionButton::selected, this, [this] { level_ = 1; });
    connect(&Opt2, &controls::OptionButton::selected, this, [this] { level_ = 2; });
    connect(&Op3, &controls::OptionButton::selected, this, [this] { level_ = 4; });
    connect(&Command2, &QPushButton::clicked, this, [this] { Command2_Click(QCursor::pos()); });
    connect(&filemenuNuova, &QAction::triggered, this, &Form1::Cmdstart_Click);
    connect(&filemenuMusicaoff, &QAction::triggered, this, &Form1::filemenuMusicaoff_Click);
    connect(&filemenuMusicaon, &QAction::triggered, this, &Form1::filemenuMusicaon_Click);
    connect(&filemenuAbout, &QAction::triggered, this, [this] {
        if (services_.showAbout) {
            services_.showAbout();
        }
    });
    connect(&filemenuesci, &QAction::triggered, this, &Form1::Command1_Click);
    connect(&Timer2, &controls::Timer::tick, this, &Form1::Timer2_Timer);
    connect(&Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    connect(&Cmdstart, &QPushButton::clicked, this, &Form1::Cmdstart_Click);
    for (int i = 0; i < static_cast<int>(Com.size()); ++i) {
        // The index is captured by value, since the handler outlives the loop. It counts from 0
        // and Com_Click adds 1, so Com[2] drops into column 3.
        connect(&Com[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { Com_Click(i); });
    }
    connect(&Timer1, &controls::Timer::tick, this, &Form1::Timer1_Timer);
    connect(&Tmrint, &controls::Timer::tick, this, &Form1::Tmrint_Timer);
    connect(&Timer3, &controls::Timer::tick, this, &Form1::Timer3_Timer);
    connect(&Timer4, &controls::Timer::tick, this, &Form1::Timer4_Timer);
}

void Form1::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // Set before loading, so that hiding and showing the window again neither restarts the
        // music nor connects the difficulty announcements a second time.
        loaded_ = true;
        Timer2.setEnabled(true);
        Timer1.setEnabled(true);
        Form_Load();
    }
    controls::Form::showEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) { event->ignore(); }

void Form1::Form_Load() {
    services_.music.setFileName(ProgramFile(QStringLiteral("\\musica.mid")));
    services_.music.play();
    for (const auto& cell : grid) {
        cell->setFillStyle(controls::FillStyle::Solid);
    }
    // Selected before the announcements below are connected, so readers are not told of a change
    // of difficulty that nobody made.
    Opt1.select();
    // From here on a change of difficulty, by a click or a key, is told to readers.
    for (controls::OptionButton* option : {&Opt1, &Opt2, &Op3}) {
        connect(option, &controls::OptionButton::selected, this,
                [this, option] { announcer_.announce(spoken::Difficulty(option->text())); });
    }
    focusFirstControl();
}

// Only the name's backslashes are turned; the directory is used as it stands and needs no trailing
// slash, because names start with one: "/game" and "\musica.mid" give "/game/musica.mid".
QString Form1::ProgramFile(const QString& name) const {
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return services_.programDirectory + file;
}

void Form1::PlayCue(const QString& name) { services_.cues.play(ProgramFile(name).toStdString()); }

// Walks the grid row by row, so grid[0] is row 1, column 1 and grid[engine::kColumns] is row 2,
// column 1. The order of the shapes in grid must match this. Each cell's spoken name is set
// together with its colour, so that readers and the screen agree.
void Form1::PaintBoard(const engine::Board& board) {
    std::size_t i = 0;
    for (int row = 1; row <= engine::kRows; ++row) {
        for (int column = 1; column <= engine::kColumns; ++column) {
            switch (board.cell(column, row)) {
                case engine::kPlayer:
                    grid[i]->setFillColor(QColor(0xFF, 0x00, 0x00));
                    nameCell(i, column, row, QStringLiteral("rossa"));
                    break;
                case engine::kComputer:
                    grid[i]->setFillColor(QColor(0xFF, 0xFF, 0x00));
                    nameCell(i, column, row, QStringLiteral("gialla"));
                    break;
                case engine::kEmpty:
                    grid[i]->setFillColor(QColor(0x00, 0x00, 0x00));
                    nameCell(i, column, row, QStringLiteral("vuota"));
                    break;
                default:
                    break;
            }
            // Advances for unknown codes too; otherwise every later cell would be painted one
            // shape too early.
            ++i;
        }
    }
    // The arrows' names say whether a column is full, so they are refreshed from the same board as
    // the cells.
    nameArrows(board);
}

void Form1::Command2_Click(QPoint where, bool byKey) { Filemenu.popup(where, byKey); }

void Form1::filemenuMusicaoff_Click() { switchMusic(false); }

void Form1::filemenuMusicaon_Click() { switchMusic(true); }

void Form1::switchMusic(bool on) {
    // Only the item that leads to the other state can be chosen, and it carries no check mark.
    filemenuMusicaon.setEnabled(!on);
    filemenuMusicaoff.setEnabled(on);
    controls::PopupMenu::setChecked(filemenuMusicaoff, !on);
    controls::PopupMenu::setChecked(filemenuMusicaon, on);
    nameMusicItems(on);
    if (on) {
        services_.music.play();
    } else {
        services_.music.stop();
    }
    // Timer2 has to follow the switch: if it kept running, its next tick would call play and bring
    // back music that was turned off.
    Timer2.setEnabled(on);
    announcer_.announce(spoken::Music(on));
}

void Form1::nameMusicItems(bool on) {
    for (QAction* item : {&filemenuMusicaoff, &filemenuMusicaon}) {
        controls::PopupMenu::setSpokenName(*item, spoken::MusicItem(item->text(), on));
    }
}

// Timer2's interval is 65000 ms, so while the music is on the tune is started again about every 65
// seconds, wherever it has got to.
void Form1::Timer2_Timer() {
    services_.music.stop();
    services_.music.play();
}

// Leaving does not close the window: it silences the game, disables the three buttons and hands
// over to the credits. Timer2 is stopped along with the music, or a tick during the credits would
// start the tune again.
void Form1::Command1_Click() {
    PlayCue(QStringLiteral("\\click.wav"));
    services_.music.stop();
    Timer2.setEnabled(false);
    Command1.setEnabled(false);
    Cmdstart.setEnabled(false);
    Command2.setEnabled(false);
    if (services_.showCredits) {
        services_.showCredits();
    }
}

}  // namespace windows
