#pragma once

#include <QString>
#include <QtPlugin>

namespace sonarello {

// What a music control answers, besides its dispatch interface, to say which SoundFont its music
// plays on; hosts find it with qobject_cast on the control.
class SoundFontInUse {
  public:
    virtual ~SoundFontInUse() = default;
    // The file the last open of the control's MIDI service chose; empty before the first open and
    // after one that failed.
    [[nodiscard]] virtual QString soundFontInUse() const = 0;
};

}  // namespace sonarello

Q_DECLARE_INTERFACE(sonarello::SoundFontInUse, "org.tavoliere.Sonarello.SoundFontInUse/1.0")
