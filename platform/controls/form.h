#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform_controls_export.h"
#include "twips.h"

class QAbstractButton;

namespace controls {

class DrawnControl;

enum class MousePointer { Default, Hourglass };

// A window centred on the screen when first shown. A borderless window has a fixed size, no
// title bar, no frame and no taskbar entry; an ordinary one has a resizable frame with a title
// bar, a system menu, close and minimize boxes (no maximize box) and a taskbar entry.
//
// It paints its drawn (windowless) controls itself: the one registered first lies in front, so
// among drawn controls an earlier row of a layout covers a later one. Windowed controls are child
// widgets and so always lie above every drawn control; stackWindowed() orders them.
class PLATFORM_CONTROLS_EXPORT Form : public QWidget {
    Q_OBJECT
  public:
    enum class Frame { Borderless, Ordinary };

    // The client area's size is in twips.
    Form(int clientWidthTwips, int clientHeightTwips, Frame frame = Frame::Borderless,
         QWidget* parent = nullptr);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void setBackColor(const QColor& color);

    // Places a windowed control, a child of this window, at a box in twips.
    void place(QWidget& control, const TwipsRect& box);

    // Restacks windowed children: the first lies in front; null entries are skipped. Children not
    // named keep their place below those named.
    void stackWindowed(std::initializer_list<QWidget*> frontFirst);

    // The window's own pointer, shown wherever no control sets one.
    void setMousePointer(MousePointer pointer);
    [[nodiscard]] MousePointer mousePointer() const { return pointer_; }

    // Enter presses the default button and Esc the cancel button; either may be null.
    void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

    // Drawn controls, front first.
    [[nodiscard]] const std::vector<DrawnControl*>& drawnControls() const { return drawn_; }
    // The visible drawn control in front at a pixel of the client area, or null.
    [[nodiscard]] DrawnControl* drawnControlAt(QPoint pixel) const;

  signals:
    // The pointer moved over the window's own surface, outside every control.
    void mouseMoved();
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    friend class DrawnControl;
    void registerDrawn(DrawnControl* control);
    void unregisterDrawn(DrawnControl* control);
    void updatePointer(QPoint pixel);

    std::vector<DrawnControl*> drawn_;
    MousePointer pointer_ = MousePointer::Default;
    DrawnControl* pressed_ = nullptr;
    bool pressedOnSurface_ = false;
    bool centred_ = false;
    QAbstractButton* defaultButton_ = nullptr;
    QAbstractButton* cancelButton_ = nullptr;
};

}  // namespace controls
