#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "mci_service.h"
#include "song_length.h"
#include "wave_render.h"

namespace sonarello::testing {

// What the engine did, in order: device commands and events, in one log so their order shows.
struct Entry {
    std::string text;           // the command, or "event Completed" / "event MidiError N"
    QObject* window = nullptr;  // a command's callback window
    bool operator==(const Entry&) const = default;
};

// A multimedia service that records every command and answers from a table of results by the
// command's first word ("open", "play", "close"); unlisted words succeed.
class RecordingService final : public mci::Service {
  public:
    using mci::Service::sendString;
    // Records the command; the text is answers' entry for the command's last word ("position").
    std::uint32_t sendString(std::string_view command, QObject* callbackWindow,
                             std::string& returnText) override;
    [[nodiscard]] std::string errorString(std::uint32_t error) const override;
    [[nodiscard]] std::string soundFontInUse() const override { return soundFont; }

    std::vector<Entry>* log = nullptr;
    std::map<std::string, std::uint32_t> results;
    // When set, a successful notified play ends at once: its completion is posted to the callback window.
    bool completePlays = false;
    std::string soundFont;  // what soundFontInUse() answers
    std::map<std::string, std::string> answers;
};

// Doubles of the engine's offline song steps: the length answers `length`, a render records its
// request and answers `renderResult`.
struct OfflineSongDouble {
    static mci::SongLength readLength(const std::string& path);
    static mci::Error render(const mci::RenderRequest& request);

    static inline std::vector<std::string> measured;
    static inline mci::SongLength length;
    static inline std::vector<mci::RenderRequest> rendered;
    static inline mci::Error renderResult = mci::Error::None;
};

// The short-form step for tests: a table of long -> short names; a short name gives itself, as
// for an existing file without spaces; any other name fails. A short
// name longer than the buffer gets the size needed, as the real step reports it.
std::uint32_t tableShortPath(const char* longPath, char* buffer, std::uint32_t size);
std::map<std::string, std::string>& shortNames();

}  // namespace sonarello::testing
