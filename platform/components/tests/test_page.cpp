/*
 * Links a line edit to the Label of the first selected control, reading and writing it by name
 * through invoke(). A text change marks the page as changed, even when SelectionChanged causes it.
 * Both overrides return early on an empty selection, because front() needs an element.
 */
#include "test_page.h"

#include <QVBoxLayout>

namespace components::testing {

TestPage::TestPage(QWidget* parent) : PropertyPage(parent), edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("TestPage"));
    (new QVBoxLayout(this))->addWidget(edit);
    connect(edit, &QLineEdit::textChanged, this, [this] { setChanged(true); });
}

void TestPage::SelectionChanged() {
    const QList<Control*> selection = selectedControls();
    if (selection.isEmpty()) {
        return;
    }
    Arguments none;
    edit->setText(selection.front()->invoke(u"Label", MemberKind::PropertyGet, none).value.toText());
}

void TestPage::ApplyChanges() {
    const QList<Control*> selection = selectedControls();
    if (selection.isEmpty()) {
        return;
    }
    Arguments text{edit->text()};
    selection.front()->invoke(u"Label", MemberKind::PropertyPut, text);
}

}  // namespace components::testing
