/*
 * Checks the main window as it stands once loaded: its frame, the place and stacking of its
 * controls, captions, colours, timers and board painting. The fixture supplies a form that is
 * already shown, with recorders for sound cues and music, so a test can read the loaded state
 * directly. Expected positions are written in twips and turned into pixels by controls::ToPixels,
 * at 15 twips to a pixel. The last test builds its own Form1 instead, because it has to look at
 * the window before the first show has run the load.
 */
#include <QGuiApplication>
#include <QScreen>

#include "form1_fixture.h"

namespace windows {
namespace {

using controls::TwipsRect;

TEST_F(Form1Test, WindowIsAFixedFramelessToolWindowWithoutTaskbarEntry) {
    EXPECT_EQ(form->size(), QSize(702, 490));
    EXPECT_EQ(form->windowType(), Qt::Tool);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The centre is compared with the available area, which leaves out desktop panels, so a window
    // centred on the full screen would fail wherever a panel takes up space.
    EXPECT_EQ(form->geometry().center(), form->screen()->availableGeometry().center());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xFF));
}

// QWidget::close() returns false when the close event is ignored, so both checks together show
// that the request was turned down and the window stayed up.
TEST_F(Form1Test, DesktopCloseRequestIsRefused) {
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Form1Test, EveryControlLiesAtItsPlace) {
    // Pairs the pixel rectangle read from the form with the layout box in twips. Windowed controls
    // report it through geometry(), drawn ones through pixelBox(), and both are relative to the
    // form.
    struct Row {
        const char* name;
        QRect actual;
        TwipsRect box;
    };
    // The Com boxes are written out one by one because their spacing is uneven: the steps from
    // Com[7] to Com[0] are 850, 850, 850, 800, 870, 830 and 850 twips. No single formula would
    // give these places. The index falls from left to right, so Com[i] stands above board column i
    // + 1.
    const Row rows[] = {
        {"Command2", form->Command2.geometry(), {9960, 120, 375, 375}},
        {"comment", form->comment.geometry(), {7770, 4320, 2535, 375}},
        {"Com(7)", form->Com[7].geometry(), {650, 960, 615, 555}},
        {"Com(6)", form->Com[6].geometry(), {1500, 960, 615, 555}},
        {"Com(5)", form->Com[5].geometry(), {2350, 960, 615, 555}},
        {"Com(4)", form->Com[4].geometry(), {3200, 960, 615, 555}},
        {"Com(3)", form->Com[3].geometry(), {4000, 960, 615, 555}},
        {"Com(2)", form->Com[2].geometry(), {4870, 960, 615, 555}},
        {"Com(1)", form->Com[1].geometry(), {5700, 960, 615, 555}},
        {"Com(0)", form->Com[0].geometry(), {6550, 960, 615, 555}},
        {"Op3", form->Op3.geometry(), {9240, 3600, 975, 195}},
        {"Opt2", form->Opt2.geometry(), {9240, 3360, 975, 195}},
        {"Opt1", form->Opt1.geometry(), {9240, 3120, 975, 195}},
        {"Command1", form->Command1.geometry(), {8040, 5760, 2055, 495}},
        {"Cmdstart", form->Cmdstart.geometry(), {8040, 4920, 2055, 615}},
        {"Lblperse", form->Lblperse.pixelBox(), {9480, 2760, 615, 255}},
        {"Lblvinte", form->Lblvinte.pixelBox(), {8040, 2760, 615, 255}},
        {"Label5", form->Label5.pixelBox(), {9240, 2520, 1095, 255}},
        {"Lblgioc", form->Lblgioc.pixelBox(), {7800, 2520, 1095, 255}},
        {"Shape2", form->Shape2.pixelBox(), {9360, 1680, 855, 735}},
        {"Shape1", form->Shape1.pixelBox(), {7920, 1680, 855, 735}},
        {"Label3", form->Label3.pixelBox(), {8280, 3960, 1575, 255}},
        {"Label1", form->Label1.pixelBox(), {7920, 3360, 1215, 375}},
        {"Image2", form->Image2.pixelBox(), {7680, 1560, 3750, 5295}},
        {"Label2", form->Label2.pixelBox(), {8760, 120, 495, 495}},
        {"Image1", form->Image1.pixelBox(), {0, -120, 10500, 7500}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, controls::ToPixels(row.box)) << row.name;
    }
    // A line has end points instead of a box. Both ends share x = 8880 twips, so it is vertical,
    // running from pixel (592, 208) to (592, 256).
    EXPECT_EQ(form->Line1.from(), controls::ToPixels(8880, 3120));
    EXPECT_EQ(form->Line1.to(), controls::ToPixels(8880, 3840));
    EXPECT_EQ(form->Line1.width(), 4);
    EXPECT_EQ(form->Line1.color(), QColor(Qt::black));
    // Just the corner is checked here, because this label sizes itself to its caption and has no
    // fixed width or height to compare.
    EXPECT_EQ(form->Lblpartita.box().left, 3840);
    EXPECT_EQ(form->Lblpartita.box().top, 3480);
}

TEST_F(Form1Test, CellShapesFollowTheCellRule) {
    // Fatal on purpose: the loops below index up to 47, and a shorter grid would be read past its
    // end.
    ASSERT_EQ(form->grid.size(), 48U);
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 8; ++column) {
            // The grid is stored row by row, eight cells to a row, with columns and rows counted
            // from 1. Column 4, row 3 gives 2 * 8 + 3 = 19.
            const auto& cell = *form->grid[static_cast<std::size_t>((row - 1) * 8 + (column - 1))];
            // Columns run leftwards and rows upwards from the bottom-right cell, so both terms are
            // subtracted. Column 4, row 3 lies at left 6360 - 2520 = 3840 and top 5400 - 1440 =
            // 3960. The steps of 840 and 720 are smaller than the box of 975 by 735, so
            // neighbouring boxes overlap while the circles inside them do not sit on each other.
            EXPECT_EQ(cell.box(), (TwipsRect{6360 - 840 * (column - 1), 5400 - 720 * (row - 1), 975, 735}))
                << column << "," << row;
            // The circle takes the shorter side of its box: 735 / 15 = 49 pixels, where the full
            // width of 975 would give 65.
            EXPECT_EQ(cell.circle().width(), 49) << "735 twips across";
            EXPECT_EQ(cell.look().borderColor, QColor(0x00, 0x00, 0xFF));
            EXPECT_EQ(cell.look().borderWidth, 3);
            EXPECT_FALSE(cell.look().backColor);
            EXPECT_EQ(cell.fillStyle(), controls::FillStyle::Solid) << "made solid at load";
            EXPECT_EQ(cell.fillColor(), QColor(0x00, 0x00, 0x00));
        }
    }
    // Pins the direction of the numbering by itself: grid[0] starts at 6360 and grid[7] at 480,
    // while grid[47] has its top at 1800 against 5400 for grid[0].
    EXPECT_GT(form->grid[0]->box().left, form->grid[7]->box().left) << "column 1 is the rightmost";
    EXPECT_GT(form->grid[0]->box().top, form->grid[47]->box().top) << "row 1 is the bottom row";
}

TEST_F(Form1Test, LabelsHaveTheirCaptionsColoursAndFonts) {
    // The label is held by reference, so each check reads the live control on the form and not a
    // copy taken when the table was built.
    struct Row {
        const char* name;
        const controls::Label& label;
        QString caption;
        double points;
        bool visible;
    };
    const Row rows[] = {
        {"Lblperse", form->Lblperse, "0", 8.25, true},    {"Lblvinte", form->Lblvinte, "0", 8.25, true},
        {"Label5", form->Label5, "Computer", 8.25, true}, {"Lblgioc", form->Lblgioc, "Giocatore", 8.25, true},
        {"Label3", form->Label3, "Dialogo", 8.25, true},  {"Label1", form->Label1, "Difficoltà", 12, true},
    };
    for (const Row& row : rows) {
        const auto& look = row.label.look();
        EXPECT_EQ(row.label.caption(), row.caption) << row.name;
        EXPECT_EQ(look.foreColor, QColor(0xFF, 0x00, 0x00)) << row.name;
        EXPECT_FALSE(look.backColor) << row.name << " is transparent";
        EXPECT_EQ(look.align, controls::Label::Align::Centre) << row.name;
        EXPECT_EQ(look.font.face, "MS Sans Serif") << row.name;
        // Exact comparison of doubles is fine here, since 8.25 and 12 have exact binary forms.
        EXPECT_EQ(look.font.points, row.points) << row.name;
        EXPECT_TRUE(look.font.bold) << row.name;
        // The look keeps the face name of the layout, while the font really used for drawing is a
        // substitute. Both are checked, so a change of the substitution cannot hide behind the
        // stored name.
        EXPECT_EQ(row.label.font().family(), "Liberation Sans") << row.name;
        EXPECT_EQ(row.label.isVisible(), row.visible) << row.name;
    }
    EXPECT_FALSE(form->Label2.isVisible());
    EXPECT_EQ(form->Label2.caption(), "0");

    const auto& banner = form->Lblpartita;
    EXPECT_FALSE(banner.isVisible());
    EXPECT_EQ(banner.caption(), "");
    EXPECT_EQ(banner.look().foreColor, QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(banner.look().backColor, QColor(0x00, 0x00, 0x80));
    EXPECT_TRUE(banner.look().border);
    EXPECT_TRUE(banner.look().autoSize);
    EXPECT_EQ(banner.font().family(), "Liberation Serif");
    EXPECT_EQ(banner.font().pixelSize(), 48);
    // Fatal, because the next line dereferences the pointer, which is absent on a control without
    // a cursor of its own.
    ASSERT_TRUE(banner.pointer());
    EXPECT_EQ(banner.pointer()->shape(), Qt::WaitCursor);
}

TEST_F(Form1Test, LegendDiscsAreOpaqueWithDarkBlueBorders) {
    for (const auto* disc : {&form->Shape1, &form->Shape2}) {
        EXPECT_EQ(disc->look().borderColor, QColor(0x00, 0x00, 0xC0));
        EXPECT_EQ(disc->look().borderWidth, 3);
    }
    EXPECT_EQ(form->Shape1.look().backColor, QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(form->Shape2.look().backColor, QColor(0xFF, 0xFF, 0x00));
}

TEST_F(Form1Test, ButtonsHaveTheirTipsStatesAndLooks) {
    struct Row {
        const char* name;
        const controls::PictureButton& button;
        QString tip;
        bool enabled;
    };
    // Com[0] and Com[7] stand in for the row as far as tips go; the loop further down checks the
    // disabled state of the whole array.
    const Row rows[] = {
        {"Command2", form->Command2, "MENU", true},
        {"Command1", form->Command1, "ESCI DAL GIOCO", true},
        {"Cmdstart", form->Cmdstart, "NUOVA PARTITA", true},
        {"Com(0)", form->Com[0], "Clicca", false},
        {"Com(7)", form->Com[7], "Clicca", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.button.toolTip(), row.tip) << row.name;
        EXPECT_EQ(row.button.isEnabled(), row.enabled) << row.name;
        EXPECT_TRUE(row.button.text().isEmpty()) << row.name;
    }
    EXPECT_EQ(form->Command2.palette().color(QPalette::Button), QColor(0xE0, 0xE0, 0xE0));
    for (const auto& button : form->Com) {
        EXPECT_FALSE(button.isEnabled());
    }

    EXPECT_FALSE(form->comment.isEnabled());
    EXPECT_EQ(form->comment.text(), "Clicca Su Nuova");
    EXPECT_TRUE(form->comment.alignment().testFlag(Qt::AlignHCenter));
    // The box is disabled, so Qt paints it from the Disabled colour group. Checking the active
    // group would say nothing about the colours on screen.
    EXPECT_EQ(form->comment.palette().color(QPalette::Disabled, QPalette::Base), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(form->comment.palette().color(QPalette::Disabled, QPalette::Text), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(form->comment.font().pixelSize(), 13);
    EXPECT_TRUE(form->comment.font().bold());

    struct Option {
        const controls::OptionButton& button;
        QString caption;
        bool selected;
    };
    // Exactly one of the three options starts selected, Facile, which agrees with the level of 1
    // that the load test expects.
    for (const Option& option : {Option{form->Op3, "Difficile", false}, Option{form->Opt2, "Medio", false},
                                 Option{form->Opt1, "Facile", true}}) {
        EXPECT_EQ(option.button.text(), option.caption);
        EXPECT_EQ(option.button.isChecked(), option.selected) << option.caption.toStdString();
        EXPECT_EQ(option.button.palette().color(QPalette::Window), QColor(0x00, 0x00, 0x80));
        EXPECT_EQ(option.button.palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
        EXPECT_EQ(option.button.font().pixelSize(), 11);
    }
}

TEST_F(Form1Test, TimersStartWithTheirIntervalsAndStates) {
    struct Row {
        const char* name;
        const controls::Timer& timer;
        int interval;
        bool enabled;
    };
    // Timer2 is the one timer still running after the load; the others wait for something to
    // enable them, or have already done their work.
    const Row rows[] = {
        {"Timer4", form->Timer4, 2000, false},
        {"Timer2", form->Timer2, 65000, true},
        {"Timer3", form->Timer3, 2500, false},
        {"Tmrint", form->Tmrint, 500, false},
        // Timer1 starts enabled and has disabled itself at its first tick (the fixture's).
        {"Timer1", form->Timer1, 500, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.timer.interval(), row.interval) << row.name;
        EXPECT_EQ(row.timer.isEnabled(), row.enabled) << row.name;
    }
}

// Expected order is front to back. The cells come in index order behind the labels and the line,
// and the background picture is last, so a control moved in this list would be covered by, or
// would cover, the wrong neighbour.
TEST_F(Form1Test, DrawnControlsStackInLayoutOrderBelowWindowedOnes) {
    std::vector<const controls::DrawnControl*> expected{
        &form->Lblperse, &form->Lblvinte, &form->Label5, &form->Lblgioc, &form->Shape2,     &form->Shape1,
        &form->Label3,   &form->Label1,   &form->Image2, &form->Label2,  &form->Lblpartita, &form->Line1};
    for (const auto& cell : form->grid) {
        expected.push_back(cell.get());
    }
    expected.push_back(&form->Image1);
    const auto& actual = form->drawnControls();
    ASSERT_EQ(actual.size(), expected.size());
    // Compares addresses, so two controls with equal looks still cannot be swapped unnoticed.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << i;
    }

    const std::vector<const QWidget*> windowedFrontFirst{
        &form->Command2, &form->comment, &form->Com[7], &form->Com[6],   &form->Com[5],
        &form->Com[4],   &form->Com[3],  &form->Com[2], &form->Com[1],   &form->Com[0],
        &form->Op3,      &form->Opt2,    &form->Opt1,   &form->Command1, &form->Cmdstart};
    // Qt keeps child widgets in stacking order with the topmost last. A control nearer the front
    // must therefore have the higher index. Positions are compared in pairs because children() may
    // also hold objects that are not in the list above.
    const QObjectList backToFront = form->children();
    for (std::size_t i = 1; i < windowedFrontFirst.size(); ++i) {
        EXPECT_GT(backToFront.indexOf(windowedFrontFirst[i - 1]), backToFront.indexOf(windowedFrontFirst[i]))
            << i;
    }

    // The banner covers the cells under it.
    form->Lblpartita.setVisible(true);
    // The caption goes in before the centre is read, because the banner's width depends on it. Its
    // corner at (3840, 3480) falls within the cell of column 4, row 4, so a cell would be hit if
    // the banner were stacked behind.
    form->Lblpartita.setCaption("HAI VINTO");
    EXPECT_EQ(form->drawnControlAt(form->Lblpartita.pixelBox().center()), &form->Lblpartita);
}

// Only the size may follow the caption; the corner stays at pixel (256, 232). The two extra pixels
// in the width are the border, one on each side of the text.
TEST_F(Form1Test, BannerSizesItselfToItsCaptionKeepingItsCorner) {
    const QFontMetrics metrics(form->Lblpartita.font());
    for (const char* caption : {"SEI PRONTO ?", "VIA!!", "PARTITA PARI"}) {
        form->Lblpartita.setCaption(caption);
        EXPECT_EQ(form->Lblpartita.pixelBox().topLeft(), controls::ToPixels(3840, 3480));
        EXPECT_EQ(form->Lblpartita.pixelBox().width(), metrics.horizontalAdvance(caption) + 2) << caption;
    }
}

TEST_F(Form1Test, LoadSetsTheMusicFileThenPlaysAndSelectsFacile) {
    // The order matters: the player has to know its file before it is told to play.
    EXPECT_EQ(music.calls, (QStringList{"FileName=/game/musica.mid", "MidiPlay"}));
    EXPECT_EQ(form->level(), 1);
    EXPECT_TRUE(form->Opt1.isChecked());
    EXPECT_TRUE(cues.played.empty());
}

// Each round paints a fresh board with a single piece and expects the other 47 circles to be
// black. Since the form is reused, this also proves that painting clears the piece of the round
// before. The index follows row-major order: column 8, row 6 gives 5 * 8 + 7 = 47.
TEST_F(Form1Test, PaintBoardMapsEachCellToItsCircle) {
    struct Row {
        int column, row;
        std::int32_t code;
        std::size_t index;
        QColor colour;
    };
    const Row rows[] = {
        {1, 1, engine::kPlayer, 0, QColor(0xFF, 0x00, 0x00)},
        {8, 1, engine::kComputer, 7, QColor(0xFF, 0xFF, 0x00)},
        {1, 2, engine::kComputer, 8, QColor(0xFF, 0xFF, 0x00)},
        {8, 6, engine::kComputer, 47, QColor(0xFF, 0xFF, 0x00)},
        {4, 3, engine::kPlayer, 19, QColor(0xFF, 0x00, 0x00)},
    };
    for (const Row& row : rows) {
        engine::Board board;
        board.set(row.column, row.row, row.code);
        form->PaintBoard(board);
        for (std::size_t i = 0; i < form->grid.size(); ++i) {
            EXPECT_EQ(form->grid[i]->fillColor(), i == row.index ? row.colour : QColor(Qt::black))
                << row.column << "," << row.row << " grid(" << i << ")";
        }
    }
    EXPECT_EQ(form->grid[0]->box().left, 6360) << "grid(0) is the bottom-right circle";
}

TEST_F(Form1Test, RenderedWindowShowsBlackCellsWithBlueBorders) {
    const QImage shot = form->grab().toImage();
    // grid[20] is column 5, row 3, a cell well inside the board.
    const QRect cell = form->grid[20]->circle();
    EXPECT_EQ(shot.pixelColor(cell.center()), QColor(Qt::black));
    // At the height of the centre the circle reaches its leftmost point. One pixel further in lies
    // within the border of 3 pixels and clear of the outermost edge, where smoothing could blend
    // the colour.
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.center().y()), QColor(0x00, 0x00, 0xFF));
}

}  // namespace
}  // namespace windows

namespace windows {
namespace {

// Builds the form without the fixture, so that the state between construction and first show can
// be seen. The recorders are declared before the form and therefore outlive it.
TEST(Form1Load, RunsWhenFirstShownAndStartsTheLayoutTimers) {
    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    Form1 form({cues, music, QStringLiteral("/game"), [] {}, [] {}});
    EXPECT_FALSE(form.Timer1.isEnabled());
    EXPECT_FALSE(form.Timer2.isEnabled());
    EXPECT_TRUE(music.calls.isEmpty());
    EXPECT_EQ(form.grid[0]->fillStyle(), controls::FillStyle::Transparent);
    form.show();
    // Timer1 is still enabled because no tick has been handled between show() and this check; in
    // the fixture it has already ticked and switched itself off.
    EXPECT_TRUE(form.Timer1.isEnabled());
    EXPECT_TRUE(form.Timer2.isEnabled());
    // The two calls are the file name and the play request.
    EXPECT_EQ(music.calls.size(), 2);
    form.hide();
    form.show();
    EXPECT_EQ(music.calls.size(), 2) << "the load runs once";
}

}  // namespace
}  // namespace windows
