#pragma once

#include <components/property_page.h>

#include <QLineEdit>

namespace components::testing {

// Edits the Label of the first selected control through late binding, as a real page does.
class TestPage : public PropertyPage {
    Q_OBJECT
  public:
    explicit TestPage(QWidget* parent = nullptr);
    QLineEdit* edit;

  protected:
    void SelectionChanged() override;
    void ApplyChanges() override;
};

}  // namespace components::testing
