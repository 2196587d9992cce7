/*
 * Carries a record through parsing, choosing and writing back; a refused record returns 0 before
 * the chooser is asked.
 */
#include "file_chooser.h"

namespace shell {

std::int32_t getOpenFileName(FileChooser& chooser, OpenFileName& record) {
    const ParsedRequest parsed = parseOpenFileName(record);
    if (!parsed.request) {
        return 0;
    }
    const std::optional<std::string> chosen = chooser.chooseFile(*parsed.request);
    return chosen && writeChosenPath(record, *chosen) ? 1 : 0;
}

}  // namespace shell
