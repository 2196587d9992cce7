#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include "platform_controls_export.h"

namespace controls {

// A menu that never shows as a menu bar, only as a popup. Items are actions: choosing an enabled
// item triggers it; a disabled item cannot be chosen. Check marks change only through setChecked(),
// never by choosing the item.
class PLATFORM_CONTROLS_EXPORT PopupMenu {
  public:
    explicit PopupMenu(QWidget* owner);

    // Appends an item; the caption "-" makes a separator line.
    QAction& addItem(const QString& caption, bool enabled = true, bool checked = false);

    static void setChecked(QAction& item, bool checked);
    // What screen readers say for an item, in place of its caption, which stays as drawn.
    static void setSpokenName(QAction& item, const QString& name);
    [[nodiscard]] static bool isChecked(const QAction& item);

    // Shows the menu with its top-left corner at a screen point and returns at once; with
    // selectFirst, the first item that can be chosen is selected, as keys expect.
    void popup(QPoint global, bool selectFirst = false);
    [[nodiscard]] QMenu& menu() { return menu_; }

  private:
    QMenu menu_;
};

}  // namespace controls
