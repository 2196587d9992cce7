#pragma once

#include <string>
#include <string_view>

#include "hive.h"
#include "platform_registry_export.h"

// The text form of one root's file, made to be read and mended by hand:
//
//   tavoliere registry 1
//   [Software\Microsoft\Shared Tools\MSINFO]
//   PATH=string:2f7573722f62696e2f6d73696e666f00
//   Count=number:05010000
//
// The first line names the format. "[path]" opens a key; "name=type:hex" is a value of that key,
// where type is string, expand, binary or number and hex gives its exact bytes, two lowercase
// digits each (a number has exactly 8). The empty name is the key's default value; "[]" is the root
// key. In paths and names the bytes below 0x20, from 0x7f up, and % = [ ] # are written %XX. Blank
// lines and lines starting with # are skipped when reading and not kept.
namespace registry {

inline constexpr std::string_view kStoreHeader = "tavoliere registry 1";

struct ParsedStore {
    bool ok = false;
    Hive hive;
    std::string error;  // "line N: reason" when !ok
};

// An empty text is an empty store. Anything that does not follow the form above, a repeated key or
// value, a bad path or name, or a number not of 4 bytes fails with the first offending line.
PLATFORM_REGISTRY_EXPORT ParsedStore parseStore(std::string_view text);

PLATFORM_REGISTRY_EXPORT std::string formatStore(const Hive& hive);

}  // namespace registry
