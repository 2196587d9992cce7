/*
 * Drives a PropertyPageDialog with one TestPage and two controls and checks when edits reach the
 * controls. Text flows from the first control into the page's edit box on selection, and back on
 * Apply or OK. The changed mark links the two, as it decides whether the Apply button is enabled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include "test_control.h"
#include "test_page.h"

namespace components::testing {
namespace {

// The controls are declared before the dialog, so they are destroyed after it and outlive the
// dialog that refers to them.
class PageDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        first.setLabel(QStringLiteral("one"));
        second.setLabel(QStringLiteral("two"));
        page = new TestPage;
        dialog = std::make_unique<PropertyPageDialog>(std::vector<PropertyPage*>{page},
                                                      QList<Control*>{&first, &second});
        page->setChanged(false);  // filling the box in SelectionChanged marks it, as a typed change would
    }
    TestControl first;
    TestControl second;
    TestPage* page = nullptr;
    std::unique_ptr<PropertyPageDialog> dialog;
};

TEST_F(PageDialog, SelectionFillsThePageFromTheFirstControl) {
    EXPECT_EQ(page->edit->text(), QStringLiteral("one"));
    EXPECT_EQ(page->selectedControls().size(), 2);
}

TEST_F(PageDialog, ChangedMarkEnablesApplyAndApplyWritesTheFirstControlOnly) {
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    // setText emits textChanged, which TestPage turns into setChanged(true); that in turn enables
    // the button.
    page->edit->setText(QStringLiteral("uno"));
    EXPECT_TRUE(page->changed());
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    dialog->applyButton()->click();
    EXPECT_EQ(first.label(), QStringLiteral("uno"));
    EXPECT_EQ(second.label(), QStringLiteral("two"));
    EXPECT_FALSE(page->changed());
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
}

TEST_F(PageDialog, OkAppliesAndCancelDoesNot) {
    page->edit->setText(QStringLiteral("cancelled"));
    dialog->reject();
    EXPECT_EQ(first.label(), QStringLiteral("one"));
    page->edit->setText(QStringLiteral("accepted"));
    QTimer clickOk;  // runs inside the dialog's own event loop
    clickOk.setSingleShot(true);
    QObject::connect(&clickOk, &QTimer::timeout, [this] {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // exec() blocks until the dialog closes, so the click must be scheduled first. A zero timeout
    // fires once the dialog's loop runs.
    clickOk.start(0);
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(first.label(), QStringLiteral("accepted"));
}

TEST_F(PageDialog, ADestroyedControlLeavesTheSelection) {
    auto temporary = std::make_unique<TestControl>();
    // The temporary control comes first on purpose: once it is gone, the second control moves to
    // the front and must be the one that apply() writes to.
    page->setSelection({temporary.get(), &second});
    temporary.reset();
    ASSERT_EQ(page->selectedControls().size(), 1);
    page->edit->setText(QStringLiteral("safe"));
    page->apply();
    EXPECT_EQ(second.label(), QStringLiteral("safe"));
}

}  // namespace
}  // namespace components::testing
