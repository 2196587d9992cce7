#include "popup_menu.h"

namespace controls {
namespace {

constexpr const char* kMarkProperty = "checkMark";

// Only a marked item is checkable, so Qt neither draws an empty check box nor toggles the mark
// of an unmarked item when it is chosen.
void ApplyMark(QAction& item) {
    const bool marked = item.property(kMarkProperty).toBool();
    item.setCheckable(marked);
    item.setChecked(marked);
}

}  // namespace

PopupMenu::PopupMenu(QWidget* owner) : menu_(owner) {}

QAction& PopupMenu::addItem(const QString& caption, bool enabled, bool checked) {
    QAction* item = caption == QStringLiteral("-") ? menu_.addSeparator() : menu_.addAction(caption);
    item->setEnabled(enabled);
    // Connected before any handler, so a chosen marked item gets its mark back before they run.
    QObject::connect(item, &QAction::triggered, item, [item] { ApplyMark(*item); });
    setChecked(*item, checked);
    return *item;
}

void PopupMenu::setChecked(QAction& item, bool checked) {
    item.setProperty(kMarkProperty, checked);
    ApplyMark(item);
}

bool PopupMenu::isChecked(const QAction& item) { return item.property(kMarkProperty).toBool(); }

void PopupMenu::popup(QPoint global, bool selectFirst) {
    menu_.popup(global);
    if (!selectFirst) {
        return;
    }
    for (QAction* item : menu_.actions()) {
        if (item->isEnabled() && !item->isSeparator() && item->isVisible()) {
            menu_.setActiveAction(item);
            return;
        }
    }
}

}  // namespace controls
