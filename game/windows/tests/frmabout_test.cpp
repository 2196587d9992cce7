/*
 * Builds the about window on its own and checks its texts, its geometry and the ways to close it.
 * The layout test reads a window that is never shown, while the other two show one, act on it and
 * then look at whether it is still visible.
 */
#include "frmabout.h"

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

namespace windows {
namespace {

TEST(FrmAbout, LayoutTextsAndButtonRoles) {
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "Informazioni ");
    EXPECT_EQ(about.windowType(), Qt::Window);
    EXPECT_EQ(about.size(), QSize(382, 207));
    EXPECT_EQ(about.Label3.caption(), "IL GIOCO DEL VORTELLO");
    EXPECT_EQ(about.Label2.caption(), about.Label3.caption());
    EXPECT_EQ(about.Label1.caption(), frmAbout::DescriptionText());
    EXPECT_EQ(about.lblDescription.caption(), frmAbout::DescriptionText());
    EXPECT_TRUE(
        frmAbout::DescriptionText().startsWith("Il CLASSICO GIOCO CON LE PEDINE DA SISTEMARE IN ORIZZONTALE "
                                               "VERTICALE O DIAGONALE GIOCA CON IL COMPUTER    "));
    // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and the 30 twip offset
    // comes to 2 pixels.
    EXPECT_EQ(about.Label2.pixelBox().left() - about.Label3.pixelBox().left(), 2) << "shadow 30 twips right";
    EXPECT_EQ(about.cmdOK.geometry(), QRect(304, 168, 68, 31));
    EXPECT_FALSE(about.cmdOK.picture().isNull());
    EXPECT_FALSE(about.Image1.picture().isNull());
}

TEST(FrmAbout, EnterEscTheButtonAndTheCloseBoxCloseIt) {
    const struct {
        const char* way;
        std::function<void(frmAbout&)> act;
    } rows[] = {
        {"Enter", [](frmAbout& about) { QTest::keyClick(&about.cmdOK, Qt::Key_Return); }},
        {"Esc", [](frmAbout& about) { QTest::keyClick(&about.cmdOK, Qt::Key_Escape); }},
        {"button", [](frmAbout& about) { QTest::mouseClick(&about.cmdOK, Qt::LeftButton); }},
        {"close box", [](frmAbout& about) { about.close(); }},
    };
    for (const auto& row : rows) {
        // Each row gets its own window, so a way that works cannot hide one that does not. The
        // ASSERT below ends the whole test, since a window that was never visible would pass the
        // final check.
        frmAbout about;
        about.show();
        ASSERT_TRUE(about.isVisible()) << row.way;
        row.act(about);
        EXPECT_FALSE(about.isVisible()) << row.way;
    }
}

TEST(FrmAbout, OtherKeysLeaveItOpen) {
    frmAbout about;
    about.show();
    QTest::keyClick(&about.cmdOK, Qt::Key_A);
    EXPECT_TRUE(about.isVisible());
}

}  // namespace
}  // namespace windows
