#pragma once

#include <termios.h>

#include <optional>

namespace sonarello_play {

enum class Key { Space, Left, Right, Quit };

// The terminal on standard input, read key by key without echo while this lives; its own settings
// come back when it goes. SIGINT and SIGTERM only end the play loop, so they come back then too.
class KeyReader {
  public:
    KeyReader();
    ~KeyReader();
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    // The next key pressed, waiting at most `timeoutMs`; none when nothing came or it is not one
    // of ours.
    std::optional<Key> next(int timeoutMs);
    // Puts the terminal's own settings back.
    void restore();

  private:
    bool raw_ = false;
    termios saved_{};
};

}  // namespace sonarello_play
