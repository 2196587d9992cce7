#include "drawn_control.h"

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
}

bool DrawnControl::hitTest(QPoint pixel) const { return visible_ && pixelBox().contains(pixel); }

void DrawnControl::changed() { form_.update(paintArea()); }

}  // namespace controls
