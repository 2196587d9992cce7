#pragma once

#include <QCursor>
#include <QObject>
#include <QRect>
#include <optional>

#include "platform_controls_export.h"
#include "twips.h"

class QPainter;

namespace controls {

class Form;

// A control without a window of its own, painted by its form. Create a form's drawn controls
// front first, as members of the form's class: each must be destroyed before its form.
class PLATFORM_CONTROLS_EXPORT DrawnControl : public QObject {
    Q_OBJECT
  public:
    DrawnControl(Form& form, const TwipsRect& box);
    ~DrawnControl() override;
    DrawnControl(const DrawnControl&) = delete;
    DrawnControl& operator=(const DrawnControl&) = delete;

    [[nodiscard]] const TwipsRect& box() const { return box_; }
    void setBox(const TwipsRect& box);
    [[nodiscard]] QRect pixelBox() const { return ToPixels(box_); }

    [[nodiscard]] bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // The pointer shown over this control; none shows the form's pointer.
    [[nodiscard]] const std::optional<QCursor>& pointer() const { return pointer_; }
    void setPointer(const QCursor& pointer) { pointer_ = pointer; }

    // Whether a pixel of the client area belongs to this visible control.
    [[nodiscard]] virtual bool hitTest(QPoint pixel) const;
    virtual void paint(QPainter& painter) const = 0;
    // The area painting may touch, beyond the box for lines and borders.
    [[nodiscard]] virtual QRect paintArea() const { return pixelBox(); }

  signals:
    void clicked();
    void mouseMoved();

  protected:
    // Asks the form to repaint the area the control covers.
    void changed();
    [[nodiscard]] Form& form() const { return form_; }

  private:
    Form& form_;
    TwipsRect box_;
    bool visible_ = true;
    std::optional<QCursor> pointer_;
};

}  // namespace controls
