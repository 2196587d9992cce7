#pragma once

#include <components/property_bag.h>

#include <QString>
#include <optional>

// The settings files a script names. Only a regular file is read or replaced: a FIFO, device or
// directory under the name is refused, so that a script can neither hang on one nor replace it.

// The settings in `path`, read without blocking and never past the settings text's limit
// (PropertyBag::kMaxTextBytes). Errors name the file.
components::PropertyBag::ParseResult readSettingsFile(const QString& path);

// Writes `bag` to `path` through a temporary file renamed over it; the error, if any, names the file.
std::optional<QString> writeSettingsFile(const components::PropertyBag& bag, const QString& path);
