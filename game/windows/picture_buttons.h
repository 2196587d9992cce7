#pragma once

#include <QString>

#include "controls/form.h"
#include "controls/picture_button.h"

namespace windows {

// A picture button of a form, as the game's windows lay theirs out: its box, picture, tip and pointer.
inline void SetUpPictureButton(controls::Form& form, controls::PictureButton& button,
                               const controls::TwipsRect& box, const controls::Picture& picture,
                               const QString& tip, const controls::Pointer& pointer) {
    form.place(button, box);
    button.setPicture(picture);
    button.setToolTip(tip);
    button.setPointer(pointer);
}

}  // namespace windows
