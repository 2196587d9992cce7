/*
 * Builds popup menus on QMenu and keeps two facts about each item as dynamic properties of its
 * QAction: its mark and its spoken name. The mark property is what counts; the action's own check
 * state is derived from it when the mark is set and again after each trigger. The first menu
 * constructed installs an accessibility factory for the whole process. When Qt asks that factory
 * about an action, it answers only for one with a spoken name, and the object it returns reads
 * everything live from the action and its menu.
 */
#include "popup_menu.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace controls {
namespace {

constexpr const char* kMarkProperty = "checkMark";
constexpr const char* kSpokenProperty = "spokenName";

// An action keeps no direct link to its menu, so the menu is searched for among the objects the
// action was added to, and the first QMenu wins. The result is null once the action is in no menu.
QMenu* MenuOf(const QAction& item) {
    for (QObject* object : item.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            return menu;
        }
    }
    return nullptr;
}

// A menu item whose spoken name differs from its caption.
class AccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit AccessibleMenuItem(QAction* item) : item_(item) {}

    // The menu is looked up at each call, so an item taken out of its menu turns invalid at once.
    [[nodiscard]] bool isValid() const override { return MenuOf(*item_) != nullptr; }
    [[nodiscard]] QObject* object() const override { return item_; }
    [[nodiscard]] QWindow* window() const override {
        QMenu* menu = MenuOf(*item_);
        return menu != nullptr ? menu->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(MenuOf(*item_));
    }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? item_->property(kSpokenProperty).toString() : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    [[nodiscard]] QRect rect() const override {
        QMenu* menu = MenuOf(*item_);
        if (menu == nullptr) {
            return {};
        }
        const QRect box = menu->actionGeometry(item_);
        // actionGeometry() is relative to the menu, while accessibility expects screen
        // coordinates; only the corner needs mapping.
        return {menu->mapToGlobal(box.topLeft()), box.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::MenuItem; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        const QMenu* menu = MenuOf(*item_);
        state.disabled = !item_->isEnabled();
        state.invisible = !item_->isVisible() || menu == nullptr || !menu->isVisible();
        state.focusable = item_->isEnabled();
        state.selectable = true;
        // An action cannot hold keyboard focus itself, so the menu's active action is reported as
        // both focused and selected.
        const bool active = menu != nullptr && menu->activeAction() == item_;
        state.focused = active;
        state.selected = active;
        state.checkable = item_->isCheckable();
        state.checked = item_->isChecked();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must name the second base class: its part of the object lies at another address
        // than the first base's, and a void pointer carries no type to correct that.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    [[nodiscard]] QStringList actionNames() const override {
        return item_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && item_->isEnabled()) {
            // trigger() alone would leave the popup open, so the menu is hidden first and handlers
            // run with it gone.
            if (QMenu* menu = MenuOf(*item_)) {
                menu->hide();
            }
            item_->trigger();
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

  private:
    QAction* item_;
};

// Returning null lets Qt try its other factories. The test is for a property that is set, so even
// an empty spoken name selects this interface.
QAccessibleInterface* MakeItemInterface(const QString& /*className*/, QObject* object) {
    auto* item = qobject_cast<QAction*>(object);
    if (item != nullptr && item->property(kSpokenProperty).isValid()) {
        return new AccessibleMenuItem(item);
    }
    return nullptr;
}

// Only a marked item is checkable, so Qt neither draws an empty check box nor toggles the mark
// of an unmarked item when it is chosen.
void ApplyMark(QAction& item) {
    // Qt toggles a checkable action before it emits triggered. A marked item that is chosen
    // therefore arrives here unchecked, the property still says true, and the check is put back.
    const bool marked = item.property(kMarkProperty).toBool();
    item.setCheckable(marked);
    item.setChecked(marked);
}

}  // namespace

PopupMenu::PopupMenu(QWidget* owner) : menu_(owner) {
    // A local static is initialised once per process, so further menus do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeItemInterface);
        return true;
    }();
    static_cast<void>(installed);
}

void PopupMenu::setSpokenName(QAction& item, const QString& name) { item.setProperty(kSpokenProperty, name); }

QAction& PopupMenu::addItem(const QString& caption, bool enabled, bool checked) {
    QAction* item = caption == QStringLiteral("-") ? menu_.addSeparator() : menu_.addAction(caption);
    item->setEnabled(enabled);
    // Connected before any handler, so a chosen marked item gets its mark back before they run.
    QObject::connect(item, &QAction::triggered, item, [item] { ApplyMark(*item); });
    setChecked(*item, checked);
    return *item;
}

void PopupMenu::setChecked(QAction& item, bool checked) {
    // The property goes first because ApplyMark() reads it back.
    item.setProperty(kMarkProperty, checked);
    ApplyMark(item);
}

// Reads the property, not QAction::isChecked(), which is briefly false while a chosen marked item
// is being toggled.
bool PopupMenu::isChecked(const QAction& item) { return item.property(kMarkProperty).toBool(); }

void PopupMenu::popup(QPoint global, bool selectFirst) {
    menu_.popup(global);
    if (!selectFirst) {
        return;
    }
    for (QAction* item : menu_.actions()) {
        // A separator can be enabled and visible too, so it is excluded by name. If no item
        // qualifies, nothing is selected.
        if (item->isEnabled() && !item->isSeparator() && item->isVisible()) {
            menu_.setActiveAction(item);
            return;
        }
    }
}

}  // namespace controls
