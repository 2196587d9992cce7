#pragma once

#include <sonarello/playback_controls.h>

namespace sonarello {

class Sonarello;

// A member of _SonarelloPlayback on `control`, by DISPID and kind: the arguments are checked and
// converted as late binding does for the default interface, then the typed member runs.
PlaybackResult dispatchPlayback(Sonarello& control, components::DispId dispId, components::MemberKind kind,
                                components::Arguments& args);

}  // namespace sonarello
