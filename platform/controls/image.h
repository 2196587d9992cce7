#pragma once

#include <QImage>

#include "drawn_control.h"
#include "pictures.h"
#include "platform_controls_export.h"

namespace controls {

// A picture in a box. At its natural size the box takes the picture's size, keeping its top-left
// corner; stretched, the picture fills the box. An empty picture draws nothing. It is drawn from
// the picture's variant for the window's pixel density. A single-line border lies around the
// picture, inside the box: at the natural size the box is the picture's size plus the border's two
// pixels.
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
    // In pixels, on each side.
    [[nodiscard]] int borderWidth() const;

    Picture picture_;
    // The stretched picture, made once per picture, box size and density rather than at every paint.
    mutable QImage stretched_;
    Fit fit_;
    bool border_;
};

}  // namespace controls
