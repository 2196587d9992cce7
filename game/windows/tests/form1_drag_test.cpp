#include "form1_fixture.h"
#include "pointer_drag.h"

namespace windows {
namespace {

using controls::testing::Drag;

TEST_F(Form1Test, TheMainWindowIsDraggedByItsPicturesButNotByItsControls) {
    const int far = QApplication::startDragDistance() + 30;
    const struct {
        const char* what;
        QPoint from;
        bool moves;
    } rows[] = {
        {"the background", {20, 470}, true},
        {"a board cell", form->grid[0]->pixelBox().center(), true},
        {"the right-hand panel", {600, 460}, true},
    };
    for (const auto& row : rows) {
        const QPoint start = form->pos();
        Drag(*form, row.from, {far, -far / 2});
        EXPECT_EQ(form->pos(), row.moves ? start + QPoint(far, -far / 2) : start) << row.what;
    }
    // A drag that starts on a column button is the button's: it neither moves the window nor clicks.
    form->Com[0].setEnabled(true);
    int clicks = 0;
    QObject::connect(&form->Com[0], &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint start = form->pos();
    Drag(form->Com[0], {5, 5}, {far, far});
    EXPECT_EQ(form->pos(), start);
    EXPECT_EQ(clicks, 0);
    // Held still, the press on the window's surface changes nothing, as before.
    Drag(*form, {20, 470}, {0, 0});
    EXPECT_EQ(form->pos(), start);
    EXPECT_EQ(form->board(), engine::Board{});
}

}  // namespace
}  // namespace windows
