#pragma once

#include <QSize>

#include "platform_controls_export.h"

class QWidget;

namespace controls {

// Whether the windows are native clients of a Wayland compositor rather than of an X server.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT bool OnWayland();

// Gives a window the one size it keeps. On X11 that is setFixedSize. A Wayland compositor may ask
// any window to be maximized or full screen, by a title-bar button or a key of its own, and drops
// the program when a window answers with another size; there FixSize calls KeepNormalSize.
PLATFORM_CONTROLS_EXPORT void FixSize(QWidget& window, QSize size);

// The size is the window's least only; its title bar, if it has one, asks for no maximize button
// (nor minimize, for a dialog), which Qt 6.4's own title bars draw anyway; and after the compositor maximizes
// it or makes it full screen, the window asks to go back to its normal state, and so to `size`.
PLATFORM_CONTROLS_EXPORT void KeepNormalSize(QWidget& window, QSize size);

// The window a secondary window is tied to on Wayland, where only a transient child opens by the
// window that opened it: `owner`, or the active window when there is none. Null on X11, where a
// window without an owner stays a window of its own as it always was.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QWidget* OwnerOnWayland(QWidget* owner);

}  // namespace controls
