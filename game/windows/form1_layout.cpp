// The main window's controls: places, sizes, colours, fonts, stacking and initial states.
#include "controls/pictures.h"
#include "form1.h"
#include "music_player.h"
#include "picture_buttons.h"

namespace windows {
namespace {

using controls::FillStyle;
using controls::Label;
using controls::Shape;
using controls::TwipsRect;

// These sizes and the rectangles below share one unit, the twip: `Image1`, the background, is
// 10500 by 7500 on the same scale.
constexpr int kClientWidth = 10530;
constexpr int kClientHeight = 7350;

// Where each column's button lies: listed, not computed, as the spacing is uneven. Com(i) sits
// above column i + 1, and column 1 is the rightmost.
constexpr std::array<int, 8> kColumnButtonLeft{6550, 5700, 4870, 4000, 3200, 2350, 1500, 650};
constexpr int kColumnButtonTop = 960;
// Only the corner (7680, 240) is used when the music widget is placed; the 450 by 390 size is not
// applied to it.
constexpr TwipsRect kMidiBox{7680, 240, 450, 390};

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);

// `Label1` passes 12 for a larger heading; the other labels with this look take the default of
// 8.25 points.
Label::Look CounterLook(double points = 8.25) {
    Label::Look look;
    look.foreColor = kRed;
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("MS Sans Serif"), points, true};
    return look;
}

// The banner starts with an empty caption in a box only 255 wide, so it relies on `autoSize` to
// make room for captions as long as "PARTITA PARI".
Label::Look BannerLook() {
    Label::Look look;
    look.foreColor = kRed;
    look.backColor = kNavy;
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("Times New Roman"), 36, true};
    look.border = true;
    look.autoSize = true;
    return look;
}

controls::OptionButton::Look OptionLook() {
    return {kNavy, kRed, {QStringLiteral("MS Sans Serif"), 8.25, true}};
}

// Only the interior differs between the two legend pieces. Each is centred over its name and
// counter: for the computer 9360 + 855 / 2, 9240 + 1095 / 2 and 9480 + 615 / 2 all give 9787.5, so
// move the three together.
Shape::Look LegendLook(const QColor& interior) {
    return {QColor(0x00, 0x00, 0xC0), 3, interior, Qt::black, FillStyle::Transparent};
}

// Cell (column c, row r) is grid((r - 1) * 8 + (c - 1)), so grid(0) is the bottom-right cell.
std::vector<std::unique_ptr<Shape>> MakeGrid(controls::Form& form) {
    // The cells pass no interior colour where `LegendLook` passes one, so the grid starts without
    // piece colours.
    const Shape::Look cellLook{QColor(0x00, 0x00, 0xFF), 3, std::nullopt, Qt::black, FillStyle::Transparent};
    std::vector<std::unique_ptr<Shape>> grid;
    for (int row = 1; row <= engine::kRows; ++row) {
        for (int column = 1; column <= engine::kColumns; ++column) {
            // Columns run leftwards and rows upwards from the bottom right. Column 3 of row 2 lies
            // at 6360 - 1680 = 4680 across and 5400 - 720 = 4680 down. The steps of 840 and 720
            // are smaller than the box of 975 by 735, so neighbours overlap by 135 and 15.
            const TwipsRect box{6360 - 840 * (column - 1), 5400 - 720 * (row - 1), 975, 735};
            // The index comes from the push order alone, so rows must stay the outer loop: column
            // 3 of row 2 is pushed as (2 - 1) * 8 + 2 = 10. The shapes are held by pointer, so
            // they keep their addresses while the vector grows.
            grid.push_back(std::make_unique<Shape>(form, box, cellLook));
        }
    }
    return grid;
}

}  // namespace

// C++ builds members in the order the class declares them, whatever the order of this list.
// `Filemenu` must therefore be declared before the entries that its `addItem` returns, and their
// calls run in declaration order too.
Form1::Form1(const Form1Services& services, QWidget* parent)
    : controls::Form(kClientWidth, kClientHeight, controls::Form::Frame::Borderless, parent),
      comment(
          QStringLiteral("Clicca Su Nuova"),
          {QColor(0x00, 0x00, 0xFF), kRed, {QStringLiteral("MS Sans Serif"), 9.75, true}, Qt::AlignHCenter}),
      Op3(QStringLiteral("Difficile"), OptionLook()),
      Opt2(QStringLiteral("Medio"), OptionLook()),
      Opt1(QStringLiteral("Facile"), OptionLook()),
      Lblperse(*this, {9480, 2760, 615, 255}, QStringLiteral("0"), CounterLook()),
      Lblvinte(*this, {8040, 2760, 615, 255}, QStringLiteral("0"), CounterLook()),
      Label5(*this, {9240, 2520, 1095, 255}, QStringLiteral("Computer"), CounterLook()),
      Lblgioc(*this, {7800, 2520, 1095, 255}, QStringLiteral("Giocatore"), CounterLook()),
      Shape2(*this, {9360, 1680, 855, 735}, LegendLook(QColor(0xFF, 0xFF, 0x00))),
      Shape1(*this, {7920, 1680, 855, 735}, LegendLook(kRed)),
      Label3(*this, {8280, 3960, 1575, 255}, QStringLiteral("Dialogo"), CounterLook()),
      Label1(*this, {7920, 3360, 1215, 375}, QStringLiteral("Difficoltà"), CounterLook(12)),
      Image2(*this, {7680, 1560, 3750, 5295}, controls::Image::Fit::Stretch),
      Label2(*this, {8760, 120, 495, 495}, QStringLiteral("0"), {}),
      Lblpartita(*this, {3840, 3480, 255, 885}, QString(), BannerLook()),
      Line1(*this, 8880, 3120, 8880, 3840, 4, Qt::black),
      grid(MakeGrid(*this)),
      Image1(*this, {0, -120, 10500, 7500}, controls::Image::Fit::Natural),
      filemenuNuova(Filemenu.addItem(QStringLiteral("Nuova"))),
      filemenuMusicaoff(Filemenu.addItem(QStringLiteral("Musica OFF"))),
      filemenuMusicaon(Filemenu.addItem(QStringLiteral("Musica ON"), false, true)),
      filemenutr1(Filemenu.addItem(QStringLiteral("-"))),
      filemenuAbout(Filemenu.addItem(QStringLiteral("About"))),
      filemenuesci(Filemenu.addItem(QStringLiteral("Esci"))),
      services_(services) {
    setBackColor(Qt::white);
    setWindowIcon(controls::LoadIcon(QStringLiteral(":/game/tavoliere.ico")));

    const controls::Pointer pointer(QStringLiteral(":/game/puntatore.cur"));
    SetUpPictureButton(*this, Command2, {9960, 120, 375, 375},
                       controls::LoadPicture(QStringLiteral(":/game/menu.gif")), QStringLiteral("MENU"),
                       pointer);
    Command2.setBackColor(QColor(0xE0, 0xE0, 0xE0));
    // `comment` was built without a rectangle, as were the option buttons, so `place` gives them
    // their positions here.
    place(comment, {7770, 4320, 2535, 375});
    // Disabled, it takes no typing or clicks; the game still writes its prompts there through
    // `setText`.
    comment.setEnabled(false);
    const controls::Picture arrow = controls::LoadPicture(QStringLiteral(":/game/freccia.gif"));
    // The array index ties button to column: `Com[2]` at 4870 stands over column 3, whose cells
    // span 4680 to 5655. `Com_Click` relies on the same rule when it drops into index + 1.
    for (std::size_t i = 0; i < Com.size(); ++i) {
        SetUpPictureButton(*this, Com[i], {kColumnButtonLeft[i], kColumnButtonTop, 615, 555}, arrow,
                           QStringLiteral("Clicca"), pointer);
        // No move is awaited yet. `WaitForPlayer` enables the columns with room once a game runs.
        Com[i].setEnabled(false);
    }
    // The three levels stack from easy at the top to hard at the bottom, 240 apart with a height
    // of 195, which leaves a gap of 45.
    place(Op3, {9240, 3600, 975, 195});
    place(Opt2, {9240, 3360, 975, 195});
    place(Opt1, {9240, 3120, 975, 195});
    SetUpPictureButton(*this, Command1, {8040, 5760, 2055, 495},
                       controls::LoadPicture(QStringLiteral(":/game/esci.gif")),
                       QStringLiteral("ESCI DAL GIOCO"), pointer);
    SetUpPictureButton(*this, Cmdstart, {8040, 4920, 2055, 615},
                       controls::LoadPicture(QStringLiteral(":/game/nuova.gif")),
                       QStringLiteral("NUOVA PARTITA"), pointer);

    // This hidden label is the counter of the opening countdown: `Tmrint_Timer` reads its caption
    // as a number, adds one and resets it to "0" at "3". Its initial "0" therefore matters.
    Label2.setVisible(false);
    // `NewGame` shows the banner when there is something to say, and `Timer3` or `Timer4` hides it
    // again.
    Lblpartita.setVisible(false);
    Lblpartita.setPointer(Qt::WaitCursor);
    // The panel's box ends at 7680 + 3750 = 11430, beyond the client width of 10530, so its right
    // edge is cut off by the window.
    Image2.setPicture(controls::LoadPicture(QStringLiteral(":/game/pannello.gif")));
    Image1.setPicture(controls::LoadPicture(QStringLiteral(":/game/sfondo.jpg")));

    // The component keeps its own size; only its place is the window's.
    QWidget* midi = services_.music.widget();
    // The player may have no widget. When it has one, the window becomes its Qt parent and deletes
    // it on destruction if it is still a child then.
    if (midi != nullptr) {
        midi->setParent(this);
        midi->move(controls::ToPixels(kMidiBox).topLeft());
    }
    // Without a music widget the first entry is null. The column buttons go in from `Com[7]` to
    // `Com[0]`, which is left to right on the screen.
    stackWindowed({midi, &Command2, &comment, &Com[7], &Com[6], &Com[5], &Com[4], &Com[3], &Com[2], &Com[1],
                   &Com[0], &Op3, &Opt2, &Opt1, &Command1, &Cmdstart});
    // This runs after the controls have their initial states, so the handlers connected here do
    // not react to the setup above.
    connectHandlers();
    nameControls();
    bindKeys();
}

}  // namespace windows
