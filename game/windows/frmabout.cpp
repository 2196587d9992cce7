// The game's About window.
#include "frmabout.h"

#include "controls/pictures.h"
#include "game_texts.h"

namespace windows {
namespace {

using controls::Label;

// Lays out the About window and builds its description text. The title and the description are
// each drawn by two labels with equal text and font, the red one slightly to the right as a
// shadow. The look functions therefore take only the colour, which keeps font and alignment the
// same within a pair.
Label::Look TitleLook(const QColor& color) {
    Label::Look look;
    look.foreColor = color;
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("MS Sans Serif"), 13.5, true};
    return look;
}

Label::Look DescriptionLook(const QColor& color) {
    Label::Look look;
    look.foreColor = color;
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("MS Sans Serif"), 8.25, true};
    return look;
}

const QColor kAboutRed(0xFF, 0x00, 0x00);

}  // namespace

// The shadows sit 30 twips to the right for the title (930 and 960), 2 pixels at 96 dpi, and 28
// for the description (932 and 960). Both labels of a pair need the same box size, or their lines
// could wrap differently and the shadow would come apart from the text.
frmAbout::frmAbout(QWidget* parent)
    : controls::Form(5730, 3105, controls::Form::Frame::Ordinary, parent),
      Label3(*this, {930, 120, 3885, 330}, QStringLiteral("IL GIOCO DEL VORTELLO"),
             TitleLook(QColor(0xFF, 0xFF, 0x00))),
      Label2(*this, {960, 120, 3885, 330}, QStringLiteral("IL GIOCO DEL VORTELLO"), TitleLook(kAboutRed)),
      Label1(*this, {932, 1080, 3885, 1170}, DescriptionText(), DescriptionLook(QColor(0xFF, 0xFF, 0x80))),
      Image1(*this, {600, 240, 480, 480}, controls::Image::Fit::Natural),
      lblDescription(*this, {960, 1080, 3885, 1170}, DescriptionText(), DescriptionLook(kAboutRed)) {
    setWindowTitle(QStringLiteral("Informazioni "));
    // The only window in an ordinary frame: closing it must not let the toolkit take it for the
    // program's last window and ask every window to close. Only the intro and the credits end it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setBackColor(QColor(0x00, 0x00, 0xFF));
    place(cmdOK, {4560, 2520, 1020, 465});
    cmdOK.setPicture(controls::LoadPicture(QStringLiteral(":/game/ok.gif")));
    cmdOK.setPointer(controls::Pointer(QStringLiteral(":/game/puntatore.cur")));
    setDefaultButton(&cmdOK);
    setCancelButton(&cmdOK);
    Image1.setPicture(controls::LoadPicture(QStringLiteral(":/game/informazioni.ico")));
    // close() only hides the window unless WA_DeleteOnClose is set, which this constructor does
    // not do.
    connect(&cmdOK, &QPushButton::clicked, this, &QWidget::close);
}

frmAbout::~frmAbout() = default;

QString frmAbout::DescriptionText() {
    // The tool and freeware texts are upper-cased here because the credits show the same constants
    // as they are written.
    return QStringLiteral(
               "Il CLASSICO GIOCO CON LE PEDINE DA SISTEMARE IN ORIZZONTALE VERTICALE O DIAGONALE GIOCA "
               "CON IL COMPUTER    UN GIOCO DI ") +
           QString::fromUtf8(texts::kMakerCapitals) + QStringLiteral(" SCRITTO CON ") +
           QString::fromUtf8(texts::kTool).toUpper() + QStringLiteral("  ") +
           QString::fromUtf8(texts::kFreeware).toUpper();
}

}  // namespace windows
