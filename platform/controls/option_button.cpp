/*
 * A radio button in given colours and font that reports becoming selected but not losing the
 * selection. The constructor sets palette, font and signal once; painting then leaves all but the
 * focus mark to the style.
 */
#include "option_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace controls {

OptionButton::OptionButton(const QString& caption, const Look& look, QWidget* parent)
    : QRadioButton(caption, parent) {
    // Buttons paint their background in the Button role; the caption uses WindowText.
    setBackgroundRole(QPalette::Window);
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Window, look.backColor);
        colours.setColor(group, QPalette::WindowText, look.foreColor);
    }
    // Only the background is fixed for a disabled button; its caption keeps the palette's own
    // disabled colour.
    colours.setColor(QPalette::Disabled, QPalette::Window, look.backColor);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(MakeFont(look.font));
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            emit selected();
        }
    });
}

void OptionButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_RadioButton, option);
}

}  // namespace controls
