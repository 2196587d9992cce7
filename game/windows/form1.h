#pragma once

#include <QAction>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "board.h"
#include "controls/announcer.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/option_button.h"
#include "controls/picture_button.h"
#include "controls/popup_menu.h"
#include "controls/shape.h"
#include "controls/text_box.h"
#include "controls/timer.h"
#include "form1_services.h"

namespace windows {

// The main game window: the board view, the column buttons, the score panel, the difficulty
// options, the message line, the new-game and exit buttons, the popup menu and the background
// music; and the game flow, which alternates the player and the computer inside the new-game
// handler. The rules are the engine's: this window only paints and reacts.
//
// Controls are public, named as in the layout, for the windows that read or write them (the
// intro writes Lblgioc, the credits read the captions). They are declared in the layout's
// stacking order, front first, which is also the drawing order of the drawn ones.
class Form1 : public controls::Form {
    Q_OBJECT
  public:
    // Loads (Form_Load) when first shown.
    explicit Form1(const Form1Services& services, QWidget* parent = nullptr);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Colours the cell shapes from a board: red for the player, yellow for the computer, black
    // for an empty cell; any other code leaves its shape unchanged. Only reads board.
    void PaintBoard(const engine::Board& board);

    // The difficulty: the depth limit of the computer's search, 1, 2, 4, or 3 once lowered.
    [[nodiscard]] std::int16_t level() const { return level_; }
    [[nodiscard]] const engine::Board& board() const { return board_; }

    // The column button that Return, Space and Down press, moved by Left and Right over the
    // enabled ones; none until the keyboard is first used.
    [[nodiscard]] const controls::PictureButton* highlightedColumn() const { return highlighted_; }

    // Runs a new game as Cmdstart does, but from a prepared position instead of an empty board.
    // For tests and analysis; returns when the game ends.
    void startGameFrom(const engine::Board& prepared);

    // What screen readers are told of the game's events, one text after another.
    [[nodiscard]] controls::Announcer& announcer() { return announcer_; }

    controls::Timer Timer4{2000, false, this};
    // Timer2 and Timer1 are enabled in the layout: they start counting when the window loads.
    controls::Timer Timer2{65000, false, this};
    controls::PictureButton Command2;
    controls::Timer Timer3{2500, false, this};
    controls::Timer Tmrint{500, false, this};
    controls::Timer Timer1{500, false, this};
    controls::TextBox comment;
    std::array<controls::PictureButton, 8> Com;
    controls::OptionButton Op3;
    controls::OptionButton Opt2;
    controls::OptionButton Opt1;
    controls::PictureButton Command1;
    controls::PictureButton Cmdstart;
    controls::Label Lblperse;
    controls::Label Lblvinte;
    controls::Label Label5;
    controls::Label Lblgioc;
    controls::Shape Shape2;
    controls::Shape Shape1;
    controls::Label Label3;
    controls::Label Label1;
    controls::Image Image2;
    controls::Label Label2;
    controls::Label Lblpartita;
    controls::Line Line1;
    std::vector<std::unique_ptr<controls::Shape>> grid;
    controls::Image Image1;

    controls::PopupMenu Filemenu{this};
    QAction& filemenuNuova;
    QAction& filemenuMusicaoff;
    QAction& filemenuMusicaon;
    QAction& filemenutr1;
    QAction& filemenuAbout;
    QAction& filemenuesci;

  signals:
    // The game waits for the player's click: the column buttons with room are enabled.
    void waitingForPlayer();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A control disabled while it has the focus keeps it, so that readers are not sent to another
    // control in the middle of a game; Tab and Shift+Tab still move on.
    bool focusNextPrevChild(bool next) override;
    // The window has no control box, and the game flow may be waiting inside it: a close request
    // from the desktop is refused. The program ends from the exit button.
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void connectHandlers();
    void PlayCue(const QString& name);
    // The keys and the names screen readers say (both in form1_keys.cpp).
    void bindKeys();
    void nameControls();
    void nameCell(std::size_t index, int column, int row, const QString& content);
    void nameArrows(const engine::Board& board);
    // The arrow a key 1..8 presses, and the column (1..8) an arrow drops into.
    [[nodiscard]] controls::PictureButton& arrowOfKey(int key);
    [[nodiscard]] int columnOf(const controls::PictureButton& arrow) const;
    // The controls Tab and Shift+Tab go through, in their order: the arrows in key order, then
    // these buttons; keys reach the window first.
    void setUpFocus();
    [[nodiscard]] std::array<QWidget*, 6> buttonsAfterArrows();
    // Gives the focus to the ringed arrow, or else to the first control that can take it.
    void focusFirstControl();
    void ringArrow(controls::PictureButton* button);
    void announceIfFull(int column);
    // Moves the highlight to the next enabled column button on the screen, leftwards (-1) or
    // rightwards (+1); it stays where it is when there is none.
    void moveHighlight(int step);
    void pressHighlighted();
    // The program directory followed by a name written as "\click.wav".
    [[nodiscard]] QString ProgramFile(const QString& name) const;

    // Music and leaving.
    // Pops the menu up at a screen point: the pointer for a click, the button for a key, which
    // also selects the first item that can be chosen.
    void Command2_Click(QPoint where, bool byKey = false);
    void openMenuAtButton();
    void filemenuMusicaoff_Click();
    void filemenuMusicaon_Click();
    // Music on or off, with the menu items showing the state it goes into.
    void switchMusic(bool on);
    // The music items say the state the music is in, beside their captions.
    void nameMusicItems(bool on);
    void Timer2_Timer();
    void Command1_Click();

    // The game flow.
    void Cmdstart_Click();
    void NewGame(const engine::Board* prepared);
    void RunTurnLoop();
    void WaitForPlayer();
    [[nodiscard]] bool CheckGameOver();
    void Com_Click(int index);
    void Timer1_Timer();
    void Tmrint_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void SetColumnButtonsEnabled(bool enabled);
    void EnableColumnsWithRoom();

    Form1Services services_;
    bool loaded_ = false;
    std::int16_t level_ = 1;
    engine::Board board_;
    bool playerMoved_ = false;
    // True from the start of a waiting phase until the player's click (or its end without one).
    bool awaitingMove_ = false;
    controls::PictureButton* highlighted_ = nullptr;
    bool tabbing_ = false;
    controls::Announcer announcer_{*this};
};

}  // namespace windows
