/*
 * Runs a call that names a member by DISPID on a Sonarello control. dispatchPlayback checks the
 * call against the control's interface description in a fixed order (member and kind, argument
 * count, argument types), and only then lets run pick the method. Because of that order, run can
 * index and read its arguments without checks of its own. A refusal is returned as a code with a
 * message, before any playback method has been called.
 */
#include "playback_dispatch.h"

#include <sonarello/sonarello_ids.h>

#include "sonarello.h"

namespace sonarello {
namespace {

using components::MemberKind;
using components::Variant;

PlaybackResult refused(std::int32_t code, QString message) { return {code, {}, std::move(message)}; }

// The member's own step, its arguments already of the parameters' types.
PlaybackResult run(Sonarello& control, components::DispId dispId, MemberKind kind,
                   const components::Arguments& args) {
    // For a property, a kind other than put is taken as a read; for methods the kind plays no part
    // here, since the lookup has already matched it.
    const bool put = kind == MemberKind::PropertyPut;
    switch (dispId) {
        case dispid::kPosition:
            return control.Position();
        case dispid::kLength:
            return control.Length();
        case dispid::kVolume:
            // Putting Volume is SetVolume with a second argument of 0.
            return put ? control.SetVolume(args[0].toInt32(), 0)
                       : PlaybackResult{SONARELLO_OK, control.Volume(), {}};
        case dispid::kTempo:
            return put ? control.putTempo(args[0].toInt32())
                       : PlaybackResult{SONARELLO_OK, control.Tempo(), {}};
        case dispid::kLoops:
            return put ? control.putLoops(args[0].toInt32())
                       : PlaybackResult{SONARELLO_OK, control.Loops(), {}};
        case dispid::kTextEvents:
            if (put) {
                control.putTextEvents(args[0].toBool());
                return {};
            }
            return {SONARELLO_OK, components::toBoolean(control.TextEvents()), {}};
        case dispid::kPause:
            return control.Pause();
        case dispid::kResume:
            return control.Resume();
        case dispid::kSeek:
            return control.Seek(args[0].toInt32());
        case dispid::kSetVolume:
            return control.SetVolume(args[0].toInt32(), args[1].toInt32());
        case dispid::kRender:
            return control.Render(args[0].toText());
        default:
            break;
    }
    // Reached when the interface lists a member that has no case above, so a new member needs
    // both. The number is padded to eight hex digits: 5 reads 0x00000005.
    return refused(SONARELLO_E_NOT_BOUND, QStringLiteral("DISPID 0x%1 has no step behind it")
                                              .arg(static_cast<std::uint32_t>(dispId), 8, 16, QChar(u'0')));
}

}  // namespace

PlaybackResult dispatchPlayback(Sonarello& control, components::DispId dispId, MemberKind kind,
                                components::Arguments& args) {
    const components::InterfaceInfo& playback = control.playbackInterface();
    const components::MemberInfo* member = playback.find(dispId, kind);
    if (member == nullptr) {
        // The second lookup ignores the kind, only to tell an unknown DISPID from a known member
        // used the wrong way.
        const components::MemberInfo* other = playback.find(dispId);
        if (other == nullptr) {
            return refused(SONARELLO_E_UNKNOWN_MEMBER,
                           QStringLiteral("no member with DISPID 0x%1")
                               .arg(static_cast<std::uint32_t>(dispId), 8, 16, QChar(u'0')));
        }
        return refused(SONARELLO_E_WRONG_KIND,
                       QStringLiteral("%1 has no %2").arg(other->name, components::kindName(kind)));
    }
    // The count must match exactly; a put's new value counts as one argument, as run reads it from
    // args[0].
    if (args.size() != member->parameters.size()) {
        return refused(SONARELLO_E_ARGUMENT_COUNT, QStringLiteral("%1 takes %2 argument(s), got %3")
                                                       .arg(member->name)
                                                       .arg(member->parameters.size())
                                                       .arg(args.size()));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const components::Parameter& parameter = member->parameters[i];
        std::optional<Variant> converted = args[i].convertedTo(parameter.type);
        if (!converted) {
            return refused(SONARELLO_E_TYPE_MISMATCH,
                           QStringLiteral("%1: argument %2 (%3) must be %4, got %5")
                               .arg(member->name)
                               .arg(i + 1)
                               .arg(parameter.name, components::typeName(parameter.type),
                                    components::typeName(args[i].type())));
        }
        // Conversion happens in the caller's own list, so when a later argument is refused the
        // earlier ones stay converted.
        args[i] = std::move(*converted);
    }
    return run(control, dispId, kind, args);
}

}  // namespace sonarello
