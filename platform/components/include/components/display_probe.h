#pragma once

#include <QString>
#include <memory>

#include "components/platform_components_export.h"

namespace components {

// Whether a QApplication made now would find a display. Qt ends the process when none of the
// platforms it tries starts, so a program asks first. The platforms tried are those QT_QPA_PLATFORM
// lists, else the session's Wayland compositor and then the X server, as Qt picks them. An X server
// must accept a connection (its address and authority as the environment gives them); a Wayland
// compositor must listen on its socket. A platform that needs no display server (offscreen,
// minimal, vnc...) is taken to start.
struct DisplayProbe {
    bool reachable = false;
    // The display asked for, for messages ($DISPLAY, or the Wayland socket's name); empty when
    // the environment names none.
    QString name;
    // The probe's own connection to the X server, closed when the last copy goes. Keep it until
    // the QApplication is made: an X server whose last client leaves starts itself over, and
    // meanwhile refuses or holds up new connections, Qt's among them.
    std::shared_ptr<void> xConnection;
};
PLATFORM_COMPONENTS_EXPORT DisplayProbe probeDisplay();

}  // namespace components
