/*
 * Gives Qt's accessibility layer a view of a form in which painted controls appear as children
 * beside the real widgets. Qt asks the installed factory for an interface, and the form's
 * interface numbers its children in one sequence: shown widgets first, then drawn controls with
 * something to speak. Both lists are rebuilt on each query, so nothing needs to be kept in step,
 * but an index holds only until a control is shown, hidden or renamed.
 */
#include "accessible_form.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <algorithm>
#include <vector>

#include "drawn_control.h"
#include "form.h"
#include "label.h"

namespace controls {
namespace {

// The drawn controls that screen readers see, front first.
std::vector<DrawnControl*> SeenControls(const Form& form) {
    std::vector<DrawnControl*> seen;
    for (DrawnControl* control : form.drawnControls()) {
        // The test is the spoken name, not visibility: a hidden control with a name keeps its
        // index and reports itself invisible through state().
        if (!control->spokenName().isEmpty()) {
            seen.push_back(control);
        }
    }
    return seen;
}

// The windowed children that readers see: those not hidden, so a button appears when it shows.
std::vector<QWidget*> ShownWidgets(const QWidget& form) {
    std::vector<QWidget*> shown;
    for (QObject* object : form.children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        // isHidden() rather than !isVisible(): children of a form not yet on screen still count
        // unless they were hidden themselves. Child windows such as dialogs are left out.
        if (widget != nullptr && !widget->isWindow() && !widget->isHidden()) {
            shown.push_back(widget);
        }
    }
    return shown;
}

class AccessibleDrawnControl : public QAccessibleObject {
  public:
    explicit AccessibleDrawnControl(DrawnControl* control) : QAccessibleObject(control) {}

    // The cast holds because MakeInterface builds this class only for a DrawnControl.
    [[nodiscard]] DrawnControl* control() const { return static_cast<DrawnControl*>(object()); }

    [[nodiscard]] QAccessible::Role role() const override {
        return qobject_cast<const Label*>(control()) != nullptr ? QAccessible::StaticText
                                                                : QAccessible::Graphic;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return control()->spokenName();
            case QAccessible::Description:
                return control()->accessibleDescription();
            case QAccessible::Value:
                return control()->accessibleValue();
            default:
                return {};
        }
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !control()->isVisible();
        state.readOnly = true;
        return state;
    }

    [[nodiscard]] QRect rect() const override {
        const QRect box = control()->pixelBox();
        // The box is in the form's client pixels while readers expect screen positions, so the
        // corner is mapped and the size kept.
        return {control()->form().mapToGlobal(box.topLeft()), box.size()};
    }

    [[nodiscard]] QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(&control()->form());
    }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
};

class AccessibleForm : public QAccessibleWidget {
  public:
    explicit AccessibleForm(Form* form)
        : QAccessibleWidget(form, form->isWindow() ? QAccessible::Window : QAccessible::Client) {}

    [[nodiscard]] const Form& form() const { return *static_cast<const Form*>(widget()); }

    [[nodiscard]] int childCount() const override {
        return static_cast<int>(ShownWidgets(form()).size() + SeenControls(form()).size());
    }

    // With 2 shown widgets and 3 seen drawn controls, index 3 is past the widgets and becomes
    // drawn index 3 - 2 = 1, the second seen control. Index 5 becomes 3, which is out of range and
    // gives null.
    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> shown = ShownWidgets(form());
        const int windowed = static_cast<int>(shown.size());
        if (index < 0) {
            return nullptr;
        }
        if (index < windowed) {
            return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
        }
        const std::vector<DrawnControl*> seen = SeenControls(form());
        const auto drawn = static_cast<std::size_t>(index - windowed);
        return drawn < seen.size() ? QAccessible::queryAccessibleInterface(seen[drawn]) : nullptr;
    }

    // The inverse of child(), so the two must use the same order: in that example the second seen
    // control gives 2 + 1 = 3. A null child fails the cast, is looked up as a null pointer among
    // the widgets, and ends as -1.
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        if (auto* control = qobject_cast<DrawnControl*>(child != nullptr ? child->object() : nullptr)) {
            const std::vector<DrawnControl*> seen = SeenControls(form());
            const auto found = std::find(seen.begin(), seen.end(), control);
            return found == seen.end() ? -1
                                       : static_cast<int>(ShownWidgets(form()).size()) +
                                             static_cast<int>(found - seen.begin());
        }
        const std::vector<QWidget*> shown = ShownWidgets(form());
        const auto found =
            std::find(shown.begin(), shown.end(), child != nullptr ? child->object() : nullptr);
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }
};

// The class name is not needed, as the casts also accept subclasses. Returning null for other
// objects leaves them to Qt's other factories.
QAccessibleInterface* MakeInterface(const QString& /*className*/, QObject* object) {
    if (auto* form = qobject_cast<Form*>(object)) {
        return new AccessibleForm(form);
    }
    if (auto* control = qobject_cast<DrawnControl*>(object)) {
        return new AccessibleDrawnControl(control);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleForms() {
    // The initialiser of a local static runs once, so every Form constructor can call this and the
    // factory is still installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace controls
