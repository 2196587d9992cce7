/*
 * Checks a top-level form's frame, a picture box that draws into an in-memory image, and a modal
 * input box. The picture box test paints on the image directly, then grabs the widget to compare
 * what is shown with what was painted. The input box blocks its caller until it closes, so its
 * test first queues a zero-delay callback, which then runs inside the dialog's own event loop and
 * answers it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "controls/dialogs.h"
#include "controls/form.h"
#include "controls/picture_box.h"

namespace controls {
namespace {

TEST(Form, OrdinaryFrameHasATitleBarMinimizeButNoMaximizeAndATaskbarEntry) {
    Form form(5730, 3105, Form::Frame::Ordinary);
    EXPECT_EQ(form.windowType(), Qt::Window);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Sizes are given in twips at 15 to the pixel: 5730 / 15 = 382 and 3105 / 15 = 207.
    EXPECT_EQ(form.size(), QSize(382, 207));
    EXPECT_NE(form.minimumSize(), form.maximumSize()) << "resizable";
}

TEST(PictureBox, DrawingGoesOffScreenUntilRefreshed) {
    PictureBox box(Qt::black);
    box.resize(376, 225);
    EXPECT_EQ(box.image().size(), QSize(376, 225));
    EXPECT_EQ(box.image().pixelColor(10, 10), QColor(Qt::black));
    {
        // The inner scope ends the painter before refresh(), so painting on the image has finished
        // when the widget is grabbed.
        QPainter painter(&box.image());
        painter.fillRect(0, 0, 20, 20, Qt::red);
    }
    box.refresh();
    EXPECT_EQ(box.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    box.clear();
    EXPECT_EQ(box.image().pixelColor(10, 10), QColor(Qt::black));
}

TEST(PictureBox, ClickSignals) {
    PictureBox box(Qt::black);
    box.resize(50, 50);
    box.show();
    QSignalSpy clicks(&box, &PictureBox::clicked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(clicks.count(), 1);
}

// Answers the input box that is about to open.
void AnswerInputBox(const QString& text, bool accept) {
    QTimer::singleShot(0, [text, accept] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // A failed assertion returns from this callback only and leaves the dialog open, with
        // InputBox still waiting.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Nome Giocatore");
        EXPECT_EQ(dialog->labelText(), "Inserisci Il Tuo Nome..");
        dialog->setTextValue(text);
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(InputBox, GivesTheTextOrEmptyWhenCancelled) {
    const struct {
        bool accept;
        QString expected;
    } rows[] = {{true, "Anna"}, {false, ""}};
    for (const auto& row : rows) {
        // Must come before InputBox, which does not return until the queued answer has closed the
        // dialog.
        AnswerInputBox("Anna", row.accept);
        EXPECT_EQ(InputBox(nullptr, "Inserisci Il Tuo Nome..", "Nome Giocatore", "Giocatore"), row.expected);
    }
}

}  // namespace
}  // namespace controls
