#pragma once

#include <components/type_info.h>
#include <components/variant.h>
#include <sonarello/sonarello.h>

#include <QString>
#include <QtPlugin>
#include <cstdint>

namespace sonarello {

// The outcome of a member of _SonarelloPlayback, with the C interface's own error code: a range
// refusal is SONARELLO_E_INVALID_ARGUMENT, which the framework's invoke results cannot say.
struct PlaybackResult {
    std::int32_t code = SONARELLO_OK;
    components::Variant value;  // a get's value; Empty otherwise
    QString message;            // why it failed

    [[nodiscard]] bool ok() const { return code == SONARELLO_OK; }
};

// What a music control answers, besides its default interface, for the playback controls of 3.2
// (_SonarelloPlayback): pause, seek, position, length, volume, tempo, loops, text events and
// rendering. Hosts find it with qobject_cast on the control and reach its members by DISPID.
class PlaybackControls {
  public:
    virtual ~PlaybackControls() = default;
    // The interface's frozen description: names, DISPIDs, kinds and types.
    [[nodiscard]] virtual const components::InterfaceInfo& playbackInterface() const = 0;
    // Gets, puts or calls one of its members; arguments convert to the parameters' types as late
    // binding does (a wrong count or type gives the codes the default interface gives).
    virtual PlaybackResult invokePlayback(components::DispId dispId, components::MemberKind kind,
                                          components::Arguments& args) = 0;
    // The SoundFont every later open of the process tries first; empty: the usual order again.
    virtual void useProcessSoundFont(const QString& path) = 0;
};

}  // namespace sonarello

Q_DECLARE_INTERFACE(sonarello::PlaybackControls, "org.tavoliere.Sonarello.PlaybackControls/3.2")
