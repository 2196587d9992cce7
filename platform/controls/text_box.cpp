/*
 * Builds a line edit whose colours, font and alignment come from a given look.
 */
#include "text_box.h"

namespace controls {

TextBox::TextBox(const QString& text, const Look& look, QWidget* parent) : QLineEdit(text, parent) {
    QPalette colours = palette();
    // The disabled group is set too; otherwise the style's grey would replace the look's colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, look.backColor);
        colours.setColor(group, QPalette::Text, look.foreColor);
    }
    setPalette(colours);
    setFont(MakeFont(look.font));
    // setAlignment() replaces both directions, so vertical centring is added again.
    setAlignment(look.align | Qt::AlignVCenter);
}

}  // namespace controls
