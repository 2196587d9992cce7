#pragma once

#include <components/type_info.h>

namespace sonarello {

// SonarelloLib 3.0: the class, its two interfaces, the playback interface it added in 3.2, and its
// property page class.
const components::TypeLibrary& typeLibrary();

}  // namespace sonarello
