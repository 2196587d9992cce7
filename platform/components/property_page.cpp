/*
 * Links property pages to the dialog that shows them through each page's changed mark. Setting the
 * mark emits changedChanged, which makes the dialog recompute its Apply button; applying a page
 * clears the mark and so runs the same path back.
 */
#include <components/property_page.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace components {

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {}

void PropertyPage::setSelection(const QList<Control*>& controls) {
    selection_.clear();
    for (Control* control : controls) {
        selection_.append(control);
    }
    // Called after the list is replaced, so selectedControls() already gives the new selection
    // inside the override.
    SelectionChanged();
}

QList<Control*> PropertyPage::selectedControls() const {
    QList<Control*> controls;
    for (const QPointer<Control>& control : selection_) {
        if (control) {
            controls.append(control.data());
        }
    }
    return controls;
}

void PropertyPage::setChanged(bool changed) {
    // Emits on real changes only, so a page may call this on every edit.
    if (changed_ == changed) {
        return;
    }
    changed_ = changed;
    Q_EMIT changedChanged(changed);
}

void PropertyPage::apply() {
    // The mark is cleared last, so one set during ApplyChanges() is dropped as well.
    ApplyChanges();
    setChanged(false);
}

PropertyPageDialog::PropertyPageDialog(std::vector<PropertyPage*> pages, const QList<Control*>& selection,
                                       QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)) {
    auto* tabs = new QTabWidget(this);
    for (PropertyPage* page : pages_) {
        // The tab takes the title the page has now, so a page must set it before the dialog is
        // built.
        tabs->addTab(page, page->windowTitle());
        connect(page, &PropertyPage::changedChanged, this, &PropertyPageDialog::updateApply);
    }
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        applyChanged();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PropertyPageDialog::applyChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    setWindowTitle(tr("Property Pages"));
    // Runs after apply_ is set: a page that marks itself changed in SelectionChanged() reaches
    // updateApply(), which uses that button.
    for (PropertyPage* page : pages_) {
        page->setSelection(selection);
    }
    // Sets the starting state, since pages that emitted nothing have not triggered an update.
    updateApply();
}

void PropertyPageDialog::applyChanged() {
    for (PropertyPage* page : pages_) {
        if (page->changed()) {
            page->apply();
        }
    }
}

void PropertyPageDialog::updateApply() {
    // With two changed pages, applying the first leaves the button enabled; the second disables
    // it.
    apply_->setEnabled(
        std::any_of(pages_.begin(), pages_.end(), [](const PropertyPage* p) { return p->changed(); }));
}

}  // namespace components
