#pragma once

#include <QPixmap>

#include "drawn_control.h"
#include "pictures.h"
#include "platform_controls_export.h"

namespace controls {

// A picture in a box. At its natural size the box takes the picture's size, keeping its top-left
// corner; stretched, the picture fills the box. An empty picture draws nothing. It is drawn from
// the picture's variant for the window's pixel density.
class PLATFORM_CONTROLS_EXPORT Image : public DrawnControl {
    Q_OBJECT
  public:
    enum class Fit { Natural, Stretch };

    Image(Form& form, const TwipsRect& box, Fit fit, bool border = false);

    [[nodiscard]] const Picture& picture() const { return picture_; }
    void setPicture(const Picture& picture);
    [[nodiscard]] Fit fit() const { return fit_; }

    void paint(QPainter& painter) const override;

  private:
    Picture picture_;
    // The stretched picture, made once per picture, box size and density rather than at every paint.
    mutable QPixmap stretched_;
    Fit fit_;
    bool border_;
};

}  // namespace controls
