#pragma once

#include <components/property_page.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sonarello {

class Sonarello;

// The component's property page: type or browse for the MIDI file of the first selected control,
// listen to it with the page's own preview instance, and apply it. The preview button's caption is
// the preview state: "&Play Preview" when none was started.
class MidiFilename : public components::PropertyPage {
    Q_OBJECT
  public:
    explicit MidiFilename(QWidget* parent = nullptr);
    ~MidiFilename() override;  // Terminate: stops any preview

    static constexpr int kWidthTwips = 5445;
    static constexpr int kHeightTwips = 2205;

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void SelectionChanged() override;
    void ApplyChanges() override;

  private:
    void cmdBrowseClick();
    void cmdPreviewClick();

    QLabel* lblFileName;
    QLineEdit* txtFileName;
    QPushButton* cmdBrowse;
    QPushButton* cmdPreview;
    Sonarello* midPreview;
};

}  // namespace sonarello
