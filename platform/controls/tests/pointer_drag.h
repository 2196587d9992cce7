#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace controls::testing {

// Sends a left-button mouse event as the platform would, with the pointer's place on the screen.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButtons held) {
    const QPointF global = widget.mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Presses the left button at `from` (in the widget), moves the pointer by `by` on the screen in
// four steps and releases it there. The pointer keeps its place on the screen while the window
// moves under it.
inline void Drag(QWidget& widget, QPoint from, QPoint by) {
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint start = widget.pos();
    for (int step = 1; step <= 4; ++step) {
        const QPoint onScreen = start + from + by * step / 4;
        SendMouse(widget, QEvent::MouseMove, onScreen - widget.pos(), Qt::LeftButton);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, start + from + by - widget.pos(), Qt::NoButton);
}

}  // namespace controls::testing
