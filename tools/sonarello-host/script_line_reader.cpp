/*
 * Reads each line into one reused buffer and discards an overlong line's remainder, so the next
 * call starts on a fresh line.
 */
#include "script_line_reader.h"

ScriptLineReader::ScriptLineReader(QIODevice& input, qsizetype maxBytes)
    : input_(input), buffer_(maxBytes + 2, Qt::Uninitialized), maxBytes_(maxBytes) {}

std::optional<ScriptLineReader::Line> ScriptLineReader::next() {
    const qint64 count = input_.readLine(buffer_.data(), buffer_.size());
    if (count <= 0) {
        return std::nullopt;
    }
    ++number_;
    QByteArrayView line(buffer_.constData(), count);
    // With maxBytes 4 a read returns up to 5 bytes: "abcd" passes with or without its newline,
    // "abcde" is too long.
    if (line.endsWith('\n')) {
        line.chop(1);
    } else if (count > maxBytes_) {
        skipRestOfLine();
        return Line{number_, std::nullopt};
    }
    // fromUtf8() drops a byte order mark, so a script saved with one still starts with its command.
    return Line{number_, QString::fromUtf8(line)};
}

void ScriptLineReader::skipRestOfLine() {
    qint64 count = 0;
    // A count of 0 or less ends this when the overlong line is the last.
    do {
        count = input_.readLine(buffer_.data(), buffer_.size());
    } while (count > 0 && buffer_[count - 1] != '\n');
}
