#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_registry_export.h"

namespace registry {

// Names compare without regard to ASCII case, as the registry's do.
PLATFORM_REGISTRY_EXPORT bool sameName(std::string_view a, std::string_view b);

// The name in ASCII lower case: two names match (sameName) exactly when these are equal.
PLATFORM_REGISTRY_EXPORT std::string foldedName(std::string_view name);

// True when `path` is `ancestor` itself or lies below it.
PLATFORM_REGISTRY_EXPORT bool isWithin(std::string_view path, std::string_view ancestor);

// Splits a key path at "\" into its names. The empty path is the root key (no names). Nullopt for a
// path with an empty name (leading, trailing or doubled "\"), a name longer than kMaxNameLength, or
// a NUL anywhere.
PLATFORM_REGISTRY_EXPORT std::optional<std::vector<std::string>> splitKeyPath(std::string_view path);

PLATFORM_REGISTRY_EXPORT std::string joinKeyPath(const std::vector<std::string>& names, std::size_t count);

// A value name may be empty (the default value) but not longer than kMaxNameLength or hold a NUL.
PLATFORM_REGISTRY_EXPORT bool isValidValueName(std::string_view name);

}  // namespace registry
