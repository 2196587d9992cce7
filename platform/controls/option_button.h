#pragma once

#include <QRadioButton>

#include "font_request.h"
#include "platform_controls_export.h"

namespace controls {

// An option button with its own colours and font. Option buttons of one window exclude each other.
class PLATFORM_CONTROLS_EXPORT OptionButton : public QRadioButton {
    Q_OBJECT
  public:
    struct Look {
        QColor backColor;
        QColor foreColor;
        FontRequest font;
    };

    OptionButton(const QString& caption, const Look& look, QWidget* parent = nullptr);

    // Selects the button as a click would: emits selected() when it was not selected yet.
    void select() { setChecked(true); }

  signals:
    // The button became the selected one, by a click or by select().
    void selected();

  protected:
    // Drawn the same with or without the keyboard's focus, which screen readers follow.
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace controls
