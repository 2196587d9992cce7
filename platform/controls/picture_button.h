#pragma once

#include <QPixmap>
#include <QPushButton>

#include "platform_controls_export.h"

namespace controls {

// A command button showing a picture and no caption. The picture is drawn at its own size,
// centred in the button and clipped to it; a disabled button shows it greyed.
class PLATFORM_CONTROLS_EXPORT PictureButton : public QPushButton {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    void setBackColor(const QColor& color);

  signals:
    // The pointer moved over the button.
    void mouseMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
};

}  // namespace controls
