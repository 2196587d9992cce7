#pragma once

#include <QPixmap>

#include "drawn_control.h"
#include "platform_controls_export.h"

namespace controls {

// A picture in a box. At its natural size the box takes the picture's size, keeping its top-left
// corner; stretched, the picture fills the box. An empty picture draws nothing. A single-line
// border lies around the picture, inside the box: at the natural size the box is the picture's
// size plus the border's two pixels.
class PLATFORM_CONTROLS_EXPORT Image : public DrawnControl {
    Q_OBJECT
  public:
    enum class Fit { Natural, Stretch };

    Image(Form& form, const TwipsRect& box, Fit fit, bool border = false);

    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    [[nodiscard]] Fit fit() const { return fit_; }

    void paint(QPainter& painter) const override;

  private:
    // In pixels, on each side.
    [[nodiscard]] int borderWidth() const;

    QPixmap picture_;
    // The stretched picture, made once per picture and box size rather than at every paint.
    mutable QPixmap stretched_;
    Fit fit_;
    bool border_;
};

}  // namespace controls
