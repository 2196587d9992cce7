/*
 * Keeps the state of a control that has no window, and passes each change on to the form for
 * repainting and to screen readers as an event. The form holds a plain pointer to the control from
 * constructor to destructor.
 */
#include "drawn_control.h"

#include <QAccessible>
#include <QMetaMethod>

#include "form.h"

namespace controls {

DrawnControl::DrawnControl(Form& form, const TwipsRect& box) : form_(form), box_(box) {
    form_.registerDrawn(this);
}

DrawnControl::~DrawnControl() { form_.unregisterDrawn(this); }

void DrawnControl::setBox(const TwipsRect& box) {
    if (box == box_) {
        return;
    }
    // Called on both sides of the assignment: the first call repaints the area being left, the
    // second the new one.
    changed();
    box_ = box;
    changed();
}

void DrawnControl::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    changed();
    QAccessibleEvent event(this, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    tellReaders(event);
}

void DrawnControl::setAccessibleName(const QString& name) {
    if (name == accessibleName_) {
        return;
    }
    accessibleName_ = name;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    tellReaders(event);
}

// With the name "Score" and the value "12" an announced control gives "Score: 12"; if one part is
// empty, the other stands alone.
QString DrawnControl::spokenName() const {
    const QString value = announced_ ? accessibleValue() : QString();
    if (accessibleName_.isEmpty()) {
        return value;
    }
    return value.isEmpty() ? accessibleName_ : accessibleName_ + QStringLiteral(": ") + value;
}

void DrawnControl::announceValue() {
    if (announced_) {
        QAccessibleValueChangeEvent valueChanged(this, accessibleValue());
        tellReaders(valueChanged);
        // The value is part of the spoken name, so the name has changed too.
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        tellReaders(nameChanged);
    }
}

void DrawnControl::tellReaders(QAccessibleEvent& event) const {
    // A control with nothing to speak is not among the form's accessible children, so its events
    // are held back.
    if (!spokenName().isEmpty()) {
        QAccessible::updateAccessibility(&event);
    }
}

// A control counts as clickable once something is connected to clicked(); the form lets a
// borderless window be dragged by the others.
bool DrawnControl::takesClicks() const {
    return isSignalConnected(QMetaMethod::fromSignal(&DrawnControl::clicked));
}

bool DrawnControl::hitTest(QPoint pixel) const { return visible_ && pixelBox().contains(pixel); }

void DrawnControl::changed() { form_.update(paintArea()); }

}  // namespace controls
