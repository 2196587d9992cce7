#include "settings_text.h"

namespace components::testing {

QByteArray settingsWithDistinctKeys(qsizetype size, qsizetype& lines) {
    // The characters a key may hold, counted once for both cases.
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz_.-";
    constexpr qsizetype kBase = sizeof kDigits - 1;
    QByteArray text;
    text.reserve(size);
    for (lines = 0;; ++lines) {
        QByteArray key;
        for (qsizetype n = lines; key.isEmpty() || n > 0; n /= kBase) {
            key.prepend(kDigits[n % kBase]);
        }
        if (text.size() + key.size() + 3 > size) {
            return text;
        }
        text += key + "=1\n";
    }
}

}  // namespace components::testing
