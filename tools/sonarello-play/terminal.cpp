/*
 * Switches standard input to unbuffered reading without echo and turns the bytes that arrive into
 * keys. The constructor saves the terminal's settings before changing them, and the destructor
 * puts them back unless that was already done.
 */
#include "terminal.h"

#include <poll.h>
#include <unistd.h>

#include <array>

namespace sonarello_play {

KeyReader::KeyReader() {
    // Fails when standard input is no terminal, such as a pipe; `raw_` then stays false and
    // restore() changes nothing.
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) {
        return;
    }
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at zero a read never blocks, so the only wait is poll's.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

KeyReader::~KeyReader() { restore(); }

void KeyReader::restore() {
    if (raw_) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        raw_ = false;
    }
}

std::optional<Key> KeyReader::next(int timeoutMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, timeoutMs) <= 0 || (input.revents & POLLIN) == 0) {
        return std::nullopt;
    }
    std::array<char, 8> bytes{};
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count <= 0) {
        return std::nullopt;
    }
    // Arrow keys arrive as several bytes, ESC [ C for right and ESC [ D for left, hence the read
    // of more than one.
    if (count >= 3 && bytes[0] == '\x1b' && bytes[1] == '[') {
        if (bytes[2] == 'C') {
            return Key::Right;
        }
        if (bytes[2] == 'D') {
            return Key::Left;
        }
        return std::nullopt;
    }
    if (bytes[0] == ' ') {
        return Key::Space;
    }
    if (bytes[0] == 'q' || bytes[0] == 'Q') {
        return Key::Quit;
    }
    return std::nullopt;
}

}  // namespace sonarello_play
