/*
 * Hosts real child widgets and windowless drawn controls on one surface, and does for the drawn
 * ones what the toolkit does for widgets: painting, hit testing, clicks and pointer shapes. Drawn
 * controls register themselves, and their order in drawn_ is the stacking order, front first,
 * which painting walks backwards and hit testing forwards. A press records what it landed on,
 * moves may turn it into a window drag, and the release decides whether it was a click. Keys go to
 * the bound actions first, then to the cancel and default buttons.
 */
#include "form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <utility>

#include "accessible_form.h"
#include "drawn_control.h"
#include "window_frame.h"

namespace controls {

namespace {

Qt::WindowFlags FlagsFor(Form::Frame frame) {
    if (frame == Form::Frame::Borderless) {
        // A tool window gets no taskbar entry; frameless leaves no title bar or control box.
        return Qt::Tool | Qt::FramelessWindowHint;
    }
    // CustomizeWindowHint drops the default decorations, so only the ones named here are asked
    // for, and maximize is not among them.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace

Form::Form(int clientWidthTwips, int clientHeightTwips, Frame frame, QWidget* parent)
    : QWidget(parent, FlagsFor(frame)) {
    const QSize client(TwipsToPixels(clientWidthTwips), TwipsToPixels(clientHeightTwips));
    if (frame == Frame::Borderless) {
        FixSize(*this, client);
    } else if (OnWayland()) {
        // A compositor's maximize would leave the content in a corner of a larger window.
        KeepNormalSize(*this, client);
    } else {
        resize(client);
    }
    InstallAccessibleForms();
    // Without tracking, moves would arrive only while a button is held, and mouseMoved() and the
    // pointer shapes would not follow a plain hover.
    setMouseTracking(true);
    // Qt fills the background from the palette's Window colour before paintEvent runs, which is
    // why setBackColor only changes the palette.
    setAutoFillBackground(true);
    setBackColor(Qt::white);
}

Form::~Form() = default;

void Form::setBackColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
}

void Form::place(QWidget& control, const TwipsRect& box) {
    // The form becomes the owner. Qt hides a widget when its parent changes, so one placed on a
    // form already on screen must be shown afterwards.
    control.setParent(this);
    control.setGeometry(ToPixels(box));
}

void Form::stackWindowed(std::initializer_list<QWidget*> frontFirst) {
    // Each raise() puts a widget above its siblings, so the walk goes from back to front: for A,
    // B, C it raises C, B, then A, and A ends on top.
    for (auto control = std::rbegin(frontFirst); control != std::rend(frontFirst); ++control) {
        if (*control != nullptr) {
            (*control)->raise();
        }
    }
}

void Form::setMousePointer(MousePointer pointer) {
    pointer_ = pointer;
    // Applied at once for the present mouse position; otherwise the new shape would wait for the
    // next move.
    updatePointer(mapFromGlobal(QCursor::pos()));
}

DrawnControl* Form::drawnControlAt(QPoint pixel) const {
    const auto hit = std::find_if(drawn_.begin(), drawn_.end(),
                                  [pixel](const DrawnControl* c) { return c->hitTest(pixel); });
    return hit == drawn_.end() ? nullptr : *hit;
}

void Form::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (auto control = drawn_.rbegin(); control != drawn_.rend(); ++control) {
        if ((*control)->isVisible() && event->region().intersects((*control)->paintArea())) {
            // Whatever pen, brush or clip a control sets is undone before the next one paints.
            painter.save();
            (*control)->paint(painter);
            painter.restore();
        }
    }
}

void Form::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && (event->buttons() & Qt::LeftButton) != 0) {
        followDrag(*event);
        // Still false below the drag distance, in which case the move is reported as an ordinary
        // one.
        if (dragging_) {
            return;
        }
    }
    const QPoint pixel = event->position().toPoint();
    updatePointer(pixel);
    if (DrawnControl* control = drawnControlAt(pixel)) {
        emit control->mouseMoved();
    } else {
        emit mouseMoved();
    }
}

void Form::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = drawnControlAt(event->position().toPoint());
    pressedOnSurface_ = pressed_ == nullptr;
    dragging_ = false;
    dragFrom_.reset();
    // Only a frameless window can be dragged by its surface, having no title bar. A control that
    // takes clicks keeps the press for itself.
    if (isWindow() && (windowFlags() & Qt::FramelessWindowHint) != 0 &&
        (pressed_ == nullptr || !pressed_->takesClicks())) {
        dragFrom_ = event->globalPosition();
        dragWindowFrom_ = pos();
    }
}

void Form::followDrag(const QMouseEvent& event) {
    // Measured from the press and not from the last move, so rounding does not add up. With the
    // press at (500, 300), the window at (100, 100) and the pointer now at (530, 310), the window
    // goes to (130, 110).
    const QPoint moved = (event.globalPosition() - *dragFrom_).toPoint();
    if (!dragging_) {
        if (moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        dragging_ = true;
        // A drag is not a click, so the press is forgotten.
        pressed_ = nullptr;
        pressedOnSurface_ = false;
        // The desktop moves the window itself where it can; elsewhere it follows the pointer here.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            // Stops followDrag from moving the window as well; dragging_ stays set so that a
            // release arriving here is not taken for a click.
            dragFrom_.reset();
            return;
        }
    }
    move(dragWindowFrom_ + moved);
}

void Form::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragFrom_.reset();
    if (std::exchange(dragging_, false)) {
        return;
    }
    // The press state is cleared before any signal goes out, as a handler may run a nested event
    // loop that brings new presses.
    DrawnControl* released = drawnControlAt(event->position().toPoint());
    DrawnControl* pressed = std::exchange(pressed_, nullptr);
    const bool onSurface = std::exchange(pressedOnSurface_, false);
    // A click needs press and release on the same control. For the bare surface the release must
    // also lie inside the form, because the mouse stays grabbed and can be let go outside it.
    if (released != nullptr && released == pressed) {
        emit released->clicked();
    } else if (released == nullptr && onSurface && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

bool Form::canPress(const QAbstractButton& button) {
    // isVisibleTo() asks whether the button would show along with its window, so the state of the
    // window itself does not matter.
    return button.isEnabled() && button.isVisibleTo(button.window());
}

void Form::bindKey(QKeyCombination key, QAbstractButton& button) {
    // The binding keeps a plain pointer, so the button must live as long as the form can receive
    // keys. Whether it can be pressed is checked at each key press, not here.
    QAbstractButton* target = &button;
    bindKey(key, [target] {
        if (canPress(*target)) {
            target->click();
        }
    });
}

void Form::bindKey(QKeyCombination key, std::function<void()> action, bool repeats) {
    // Bindings are searched in the order added, so the first one for a key wins.
    keys_.push_back({key, std::move(action), repeats});
}

void Form::keyPressEvent(QKeyEvent* event) {
    // The keypad's modifier does not make another key: its digits and Enter are the main ones.
    const QKeyCombination pressed = event->keyCombination();
    const QKeyCombination key(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    const auto binding =
        std::find_if(keys_.begin(), keys_.end(), [key](const KeyBinding& b) { return b.key == key; });
    if (binding != keys_.end()) {
        if (binding->repeats || !event->isAutoRepeat()) {
            // A copy: the action may run a nested event loop in which the table changes.
            const std::function<void()> action = binding->action;
            action();
        }
        // A bound key ends here even when its auto-repeat is ignored, so holding a bound Escape
        // does not reach the cancel button.
        return;
    }
    QAbstractButton* button = nullptr;
    if (event->key() == Qt::Key_Escape) {
        button = cancelButton_;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        button = defaultButton_;
    }
    if (button != nullptr && canPress(*button)) {
        button->click();
        return;
    }
    // Also reached when the cancel or default button exists but cannot be pressed now.
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    // Centring happens on the first show only, so a form hidden and shown again stays where the
    // user left it. A 400 x 300 frame in an area of 1920 x 1040 at (0, 0) goes to (760, 370).
    if (!centred_) {
        centred_ = true;
        const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        if (where != nullptr) {
            const QRect area = where->availableGeometry();
            QRect placed = frameGeometry();
            placed.moveCenter(area.center());
            move(placed.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void Form::leaveEvent(QEvent* event) {
    // A point outside the client area, to bring back the form's own pointer.
    updatePointer({-1, -1});
    QWidget::leaveEvent(event);
}

void Form::registerDrawn(DrawnControl* control) { drawn_.push_back(control); }

void Form::unregisterDrawn(DrawnControl* control) {
    std::erase(drawn_, control);
    // If a control is destroyed between press and release, a stale pointer could match a new
    // control at the same address.
    if (pressed_ == control) {
        pressed_ = nullptr;
    }
}

// A control's own pointer comes before the form's, even before the hourglass. With neither, the
// form inherits its cursor again.
void Form::updatePointer(QPoint pixel) {
    const DrawnControl* control = drawnControlAt(pixel);
    if (control != nullptr && control->pointer()) {
        setCursor(*control->pointer());
    } else if (pointer_ == MousePointer::Hourglass) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

}  // namespace controls
