#pragma once

#include <QString>
#include <QStringList>

#include "music_player.h"

namespace windows {

// A test double that plays nothing and records each call: "FileName=<text>", "MidiPlay", "MidiStop".
class RecordingMusicPlayer final : public MusicPlayer {
  public:
    void setFileName(const QString& fileName) override { calls << QStringLiteral("FileName=") + fileName; }
    void play() override { calls << QStringLiteral("MidiPlay"); }
    void stop() override { calls << QStringLiteral("MidiStop"); }
    QWidget* widget() override { return nullptr; }

    QStringList calls;
};

}  // namespace windows
