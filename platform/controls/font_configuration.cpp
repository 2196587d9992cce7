#include "font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace controls {

// Should the reading fail, the toolkit tries again itself and reports it.
FontConfigurationLoader::FontConfigurationLoader() : reader_([] { FcInit(); }) {}

FontConfigurationLoader::~FontConfigurationLoader() { reader_.join(); }

}  // namespace controls
