#pragma once

#include <QImage>
#include <QWidget>

#include "platform_controls_export.h"

namespace controls {

// A windowed box with a persistent off-screen image: drawing goes into image() and refresh()
// puts the image on the screen in one step, so animation does not flicker. The image covers the
// box at the window's pixel density (its pixel ratio set, so drawing uses the box's coordinates)
// and starts filled with the back colour.
class PLATFORM_CONTROLS_EXPORT PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(const QColor& backColor, QWidget* parent = nullptr);

    [[nodiscard]] QImage& image();
    [[nodiscard]] const QColor& backColor() const { return backColor_; }
    // Fills the off-screen image with the back colour.
    void clear();
    // Shows the off-screen image now.
    void refresh();

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Qt sends no resize events to hidden widgets, so the image follows the size when used.
    void matchSize();

    QColor backColor_;
    QImage image_;
};

}  // namespace controls
