/*
 * Checks how a window is held to one size, in two ways. Off Wayland, FixSize sets equal minimum
 * and maximum sizes. KeepNormalSize sets only the minimum, removes the maximize button and undoes
 * a maximized or full-screen state. The tests call KeepNormalSize directly, because FixSize does
 * not reach it on the platform they run on.
 */
#include "controls/window_frame.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace controls {
namespace {

// These tests run on the offscreen platform, which takes FixSize's X11 branch.
TEST(FixSize, OffWaylandIsAFixedSize) {
    // The sizes expected below hold only off Wayland, so the test stops here on any other footing.
    ASSERT_FALSE(OnWayland());
    QWidget window;
    FixSize(window, {120, 80});
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(window.minimumSize(), QSize(120, 80));
    EXPECT_EQ(window.maximumSize(), QSize(120, 80));
}

TEST(OwnerOnWayland, OffWaylandLeavesAWindowWithoutOwner) {
    QWidget owner;
    // Even a real owner is dropped off Wayland, so callers can pass the result on as the parent
    // without testing the platform themselves.
    EXPECT_EQ(OwnerOnWayland(&owner), nullptr);
    EXPECT_EQ(OwnerOnWayland(nullptr), nullptr);
}

// KeepNormalSize is what FixSize does on Wayland.
TEST(KeepNormalSize, LeastSizeOnlyNoMaximizeButtonAndBackToNormalAfterAMaximize) {
    const struct {
        const char* name;
        Qt::WindowFlags flags;
        bool minimizeButton;
    } rows[] = {
        {"framed window",
         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint,
         true},
        {"dialog", Qt::Dialog, false},
        {"frameless tool window", Qt::Tool | Qt::FramelessWindowHint, false},
    };
    for (const auto& row : rows) {
        for (const Qt::WindowState oversized : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            SCOPED_TRACE(::testing::Message() << row.name << ", state " << oversized);
            // A new window for each of the six pairs of row and state, so no state or flag carries
            // over from the pair before.
            QWidget window(nullptr, row.flags);
            KeepNormalSize(window, {150, 90});
            EXPECT_EQ(window.size(), QSize(150, 90));
            EXPECT_EQ(window.minimumSize(), QSize(150, 90));
            EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
                << "a compositor's maximized size must be answerable";
            const Qt::WindowFlags flags = window.windowFlags();
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), row.minimizeButton);
            EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), row.flags.testFlag(Qt::FramelessWindowHint));
            // Changing window flags can also change the window's type or frame; removing the
            // maximize button must leave a dialog a dialog and a tool window a tool window.
            EXPECT_EQ(window.windowType(), row.flags & Qt::WindowType_Mask);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.setWindowState(oversized);
            // Keeps processing events for up to two seconds, since the return to normal need not
            // be finished when setWindowState() comes back.
            EXPECT_TRUE(
                QTest::qWaitFor([&window] { return window.windowState() == Qt::WindowNoState; }, 2000));
        }
    }
}

TEST(KeepNormalSize, ALaidOutDialogStaysUnboundedWhenShown) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Inserisci Il Tuo Nome.."), &dialog));
    // With this constraint the layout itself sets the dialog's minimum and maximum sizes when it
    // is activated, which showing the dialog brings about. The limits are therefore read after the
    // dialog is exposed, when the layout could have overwritten them.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    KeepNormalSize(dialog, dialog.sizeHint());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(dialog.minimumSize(), dialog.sizeHint());
}

}  // namespace
}  // namespace controls
