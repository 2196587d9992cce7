#pragma once

#include <cstdint>

namespace mci {

// The short form of a path, for a platform without short names. For an existing file it writes a
// name without spaces: the path itself when it has no space and fits, otherwise a link with a
// generated name in a private per-user folder ($XDG_RUNTIME_DIR/tavoliere-mci, else
// /tmp/tavoliere-mci-UID; created with mode 0700 and used only while it is the user's own and closed
// to others), the same link for the same file each time. `buffer` holds bufferSize characters.
// Result: the length written (without the terminating NUL); 0 on failure, with an empty name when
// bufferSize > 0 (a missing file, an empty path, no usable private folder); or, when the name
// needs more than bufferSize characters with its NUL, that size, with the buffer left as it was.
std::uint32_t shortPathName(const char* longPath, char* buffer, std::uint32_t bufferSize);

}  // namespace mci
