#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "drawn_control.h"
#include "font_request.h"
#include "platform_controls_export.h"

namespace controls {

// Text in a box, drawn from the box's top. A caption too long for the box's width breaks at word
// boundaries, and what does not fit in the box is clipped. With auto-size the box takes the
// caption's size, keeping its top-left corner: on one line, or with word wrap keeping its width
// and growing downwards.
class PLATFORM_CONTROLS_EXPORT Label : public DrawnControl {
    Q_OBJECT
  public:
    enum class Align { Left, Centre, Right };

    struct Look {
        QColor foreColor = Qt::black;
        std::optional<QColor> backColor;  // none: transparent background
        Align align = Align::Left;
        FontRequest font{QStringLiteral("MS Sans Serif"), 8.25, false};
        bool border = false;    // a single black line
        bool wordWrap = false;  // only matters with auto-size
        bool autoSize = false;
    };

    Label(Form& form, const TwipsRect& box, const QString& caption, const Look& look);

    [[nodiscard]] const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    [[nodiscard]] const Look& look() const { return look_; }
    [[nodiscard]] const QFont& font() const { return font_; }
    void setForeColor(const QColor& color);
    // The caption, for screen readers, which hear of every change.
    [[nodiscard]] QString accessibleValue() const override { return caption_; }

    void paint(QPainter& painter) const override;

  private:
    void fitToCaption();
    [[nodiscard]] int textFlags() const;

    QString caption_;
    Look look_;
    QFont font_;
};

}  // namespace controls
