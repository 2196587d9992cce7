#pragma once

#include <QLineEdit>

#include "font_request.h"
#include "platform_controls_export.h"

namespace controls {

// A one-line text box. Disabled, it takes no focus or input but keeps its colours, so it serves
// as a message line.
class PLATFORM_CONTROLS_EXPORT TextBox : public QLineEdit {
    Q_OBJECT
  public:
    struct Look {
        QColor backColor = Qt::white;
        QColor foreColor = Qt::black;
        FontRequest font;
        Qt::Alignment align = Qt::AlignLeft;
    };

    TextBox(const QString& text, const Look& look, QWidget* parent = nullptr);
};

}  // namespace controls
