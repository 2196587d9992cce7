#pragma once

#include <QByteArray>

namespace components::testing {

// Settings text of "key=1" lines with the shortest keys that differ without regard to case: the
// most entries a text of at most `size` bytes can hold. `lines` is set to their number.
QByteArray settingsWithDistinctKeys(qsizetype size, qsizetype& lines);

}  // namespace components::testing
