#pragma once

#include <QString>

class QWidget;

namespace windows {

// The background music as the main window uses it: the music component instance `midi`, called
// by its members FileName, MidiPlay and MidiStop. Results and events are ignored.
class MusicPlayer {
  public:
    virtual ~MusicPlayer() = default;
    // Put of FileName; the text is copied.
    virtual void setFileName(const QString& fileName) = 0;
    virtual void play() = 0;  // MidiPlay
    virtual void stop() = 0;  // MidiStop
    // The component's window, to embed in the main window; null when there is none.
    [[nodiscard]] virtual QWidget* widget() = 0;
};

}  // namespace windows
