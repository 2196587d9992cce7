#pragma once

#include <QPushButton>

#include "pictures.h"
#include "platform_controls_export.h"

namespace controls {

// A command button showing a picture and no caption. The picture is drawn at its own size,
// centred in the button and clipped to it; a disabled button shows it greyed. The picture and the
// pointer are those made for the window's pixel density.
class PLATFORM_CONTROLS_EXPORT PictureButton : public QPushButton {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

    [[nodiscard]] const Picture& picture() const { return picture_; }
    void setPicture(const Picture& picture);
    // The mouse pointer over the button, made when the button first shows.
    void setPointer(const Pointer& pointer);
    void setBackColor(const QColor& color);

  signals:
    // The pointer moved over the button.
    void mouseMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void applyPointer();

    Picture picture_;
    Pointer pointer_;
};

}  // namespace controls
