#pragma once

#include <thread>

#include "platform_controls_export.h"

namespace controls {

// Reads the system's font configuration on a thread of its own while the program connects to the
// display, so that the first text measured does not wait for it. Made before the application
// object; the configuration is the process's, so the toolkit finds it ready.
class PLATFORM_CONTROLS_EXPORT FontConfigurationLoader {
  public:
    FontConfigurationLoader();
    // Waits for the reading to end.
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

  private:
    std::thread reader_;
};

}  // namespace controls
