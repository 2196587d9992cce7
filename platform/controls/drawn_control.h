#pragma once

#include <QCursor>
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

#include "platform_controls_export.h"
#include "twips.h"

class QAccessibleEvent;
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

    // What a screen reader says of the control: see spokenName().
    [[nodiscard]] const QString& accessibleName() const { return accessibleName_; }
    void setAccessibleName(const QString& name);
    [[nodiscard]] const QString& accessibleDescription() const { return accessibleDescription_; }
    void setAccessibleDescription(const QString& description) { accessibleDescription_ = description; }
    // The changing content a screen reader reads besides the name; none by default.
    [[nodiscard]] virtual QString accessibleValue() const { return {}; }
    // Whether readers hear of each change of the value, which is then part of the name; a text
    // that scrolls by itself is not announced and keeps its name.
    [[nodiscard]] bool isAnnounced() const { return announced_; }
    void setAnnounced(bool announced) { announced_ = announced; }
    // The name readers say: the accessible name, followed by the value when it is announced; the
    // value alone when there is no name. Empty for decoration, which readers do not see.
    [[nodiscard]] QString spokenName() const;

    // Whether something takes the control's clicks, so that a press on it is not a window drag.
    [[nodiscard]] bool takesClicks() const;

    [[nodiscard]] Form& form() const { return form_; }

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
    // Tells screen readers that the control's value, and so the name that shows it, has changed.
    void announceValue();

  private:
    // Sends an event to screen readers, unless the control is decoration that they do not see.
    void tellReaders(QAccessibleEvent& event) const;

  private:
    Form& form_;
    TwipsRect box_;
    bool visible_ = true;
    std::optional<QCursor> pointer_;
    QString accessibleName_;
    QString accessibleDescription_;
    bool announced_ = true;
};

}  // namespace controls
