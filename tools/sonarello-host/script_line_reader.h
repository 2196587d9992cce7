#pragma once

#include <QIODevice>
#include <QString>
#include <optional>

// Reads a script a line at a time, in UTF-8, holding no more of a line than `maxBytes` (newline
// not counted): a longer line is passed over in pieces and comes back without its text.
class ScriptLineReader {
  public:
    struct Line {
        int number;                   // from 1
        std::optional<QString> text;  // none when the line is longer than maxBytes
    };

    ScriptLineReader(QIODevice& input, qsizetype maxBytes);

    // The next line, or none at the end of the input.
    std::optional<Line> next();

  private:
    void skipRestOfLine();

    QIODevice& input_;
    // The line, its newline and the NUL that QIODevice::readLine() ends it with.
    QByteArray buffer_;
    qsizetype maxBytes_;
    int number_ = 0;
};
