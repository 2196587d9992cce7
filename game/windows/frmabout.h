#pragma once

#include <QString>

#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/picture_button.h"

namespace windows {

// The game's About window: the title and a description, each over a red shadow, an icon, and an
// OK button that Enter and Esc press too. Modeless, in an ordinary frame. Controls are public,
// named as in the layout, front first.
class frmAbout : public controls::Form {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;
    frmAbout(const frmAbout&) = delete;
    frmAbout& operator=(const frmAbout&) = delete;

    // The text both description labels hold, on one line that they wrap.
    [[nodiscard]] static QString DescriptionText();

    controls::PictureButton cmdOK;
    controls::Label Label3;
    controls::Label Label2;
    controls::Label Label1;
    controls::Image Image1;
    controls::Label lblDescription;
};

}  // namespace windows
