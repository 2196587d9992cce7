#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "components/platform_components_export.h"
#include "control.h"

class QPushButton;

namespace components {

// A property page a control names. The host gives it the selection (the controls it edits) and
// asks it to apply; the page marks itself changed, which lets the host offer Apply.
class PLATFORM_COMPONENTS_EXPORT PropertyPage : public QWidget {
    Q_OBJECT
  public:
    explicit PropertyPage(QWidget* parent = nullptr);

    // Replaces the selection and calls SelectionChanged(). Controls destroyed later drop out.
    void setSelection(const QList<Control*>& controls);
    [[nodiscard]] QList<Control*> selectedControls() const;

    [[nodiscard]] bool changed() const { return changed_; }
    void setChanged(bool changed);

    // Host side of Apply: calls ApplyChanges() and clears the changed mark.
    void apply();

  Q_SIGNALS:
    void changedChanged(bool changed);

  protected:
    virtual void SelectionChanged() = 0;
    virtual void ApplyChanges() = 0;

  private:
    QList<QPointer<Control>> selection_;
    bool changed_ = false;
};

// The host's property dialog: the pages in tabs, with OK, Cancel and Apply. Apply is enabled while
// any page is marked changed; OK applies the changed pages and closes, Cancel closes.
class PLATFORM_COMPONENTS_EXPORT PropertyPageDialog : public QDialog {
    Q_OBJECT
  public:
    // Takes ownership of `pages` and gives each the selection.
    PropertyPageDialog(std::vector<PropertyPage*> pages, const QList<Control*>& selection,
                       QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* applyButton() const { return apply_; }
    [[nodiscard]] const std::vector<PropertyPage*>& pages() const { return pages_; }

    void applyChanged();

  private:
    void updateApply();

    std::vector<PropertyPage*> pages_;
    QPushButton* apply_ = nullptr;
};

}  // namespace components
