#pragma once

#include <cstddef>
#include <cstdint>

namespace mci {

// How many links a process keeps: a name is opened once per play, so the last few cover every
// device that may still be open; older ones are removed as new ones are made.
inline constexpr std::size_t kKeptLinks = 8;

// The short form of a path, for a platform without short names. For an existing file it writes a
// name the command grammar carries as it is (letters, digits and "/._-+,~@" only): the path itself
// when it qualifies and fits, otherwise a link with a generated name in a folder of this process's
// own, made by mkdtemp with six random characters at the end of its name (in
// $XDG_RUNTIME_DIR/tavoliere-mci/ while that subfolder is the user's own and closed to others, else
// tavoliere-mci-?????? in $TMPDIR or /tmp). The same file
// gets the same link while it is kept (the last kKeptLinks made or named again, which a repeated
// play does); the links and the folder are removed when the process exits normally.
// `buffer` holds bufferSize characters.
// Result: the length written (without the terminating NUL); 0 on failure, with an empty name when
// bufferSize > 0 (a missing file, an empty path, no usable private folder); or, when the name
// needs more than bufferSize characters with its NUL, that size, with the buffer left as it was.
std::uint32_t shortPathName(const char* longPath, char* buffer, std::uint32_t bufferSize);

}  // namespace mci
