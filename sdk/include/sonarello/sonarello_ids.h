#pragma once

#include <sonarello/sonarello.h>

#include <QUuid>
#include <cstdint>

// The identity of the Sonarello component for our own C++ code; the numbers hosts see are those of
// <sonarello/sonarello.h>, which this header takes them from.
namespace sonarello {

inline constexpr char kProgId[] = SONARELLO_PROG_ID;

inline const QUuid kLibraryId{0x758890a9, 0xd5b2, 0x4d92, 0x9d, 0x80, 0x14, 0xfd, 0xea, 0xb1, 0x37, 0xf5};
inline const QUuid kClassId{0xa88cfebb, 0x78f1, 0x4f72, 0x82, 0x07, 0xd5, 0x38, 0xda, 0xde, 0x83, 0x74};
inline const QUuid kInterfaceId{0x1714399b, 0x36a2, 0x4b3b, 0xaa, 0x05, 0xfd, 0xec, 0xbe, 0x74, 0x98, 0xa0};
inline const QUuid kEventInterfaceId{0x83595ec5, 0x36d9, 0x42da, 0xa3, 0x26, 0x88,
                                     0x9b,       0xf3,   0x5a,   0x77, 0x83};
// _SonarelloPlayback: the members added in 3.2, in an interface of their own.
inline const QUuid kPlaybackInterfaceId{0x4f0c2a51, 0x8d3e, 0x4b7a, 0x9c, 0x61, 0x2e,
                                        0x5d,       0x17,   0xa4,   0x0b, 0x93};
inline const QUuid kMidiFilenamePageId{0xaae0723b, 0xb0e7, 0x4129, 0x90, 0x4b, 0x06,
                                       0x79,       0x13,   0x94,   0x28, 0xee};
inline const QUuid kMidiFilenameInterfaceId{0x9bed23c2, 0x0eda, 0x4982, 0xad, 0x95, 0x69,
                                            0x10,       0x14,   0x9b,   0x5a, 0x45};

// Members of _Sonarello. Frozen: hosts store and call these numbers.
namespace dispid {
inline constexpr std::int32_t kFileName = SONARELLO_DISPID_FILENAME;
inline constexpr std::int32_t kPlayTo = SONARELLO_DISPID_PLAYTO;
inline constexpr std::int32_t kPlayFrom = SONARELLO_DISPID_PLAYFROM;
inline constexpr std::int32_t kRepeat = SONARELLO_DISPID_REPEAT;
inline constexpr std::int32_t kEnabled = SONARELLO_DISPID_ENABLED;
inline constexpr std::int32_t kMidiPlay = SONARELLO_DISPID_MIDIPLAY;
inline constexpr std::int32_t kMidiStop = SONARELLO_DISPID_MIDISTOP;
inline constexpr std::int32_t kRaiseCompleted = SONARELLO_DISPID_RAISECOMPLETED;
inline constexpr std::int32_t kRaiseError = SONARELLO_DISPID_RAISEERROR;
inline constexpr std::int32_t kAbout = SONARELLO_DISPID_ABOUT;
// Members of _SonarelloPlayback (3.2). Frozen as those of _Sonarello are.
inline constexpr std::int32_t kPosition = SONARELLO_DISPID_POSITION;
inline constexpr std::int32_t kLength = SONARELLO_DISPID_LENGTH;
inline constexpr std::int32_t kVolume = SONARELLO_DISPID_VOLUME;
inline constexpr std::int32_t kTempo = SONARELLO_DISPID_TEMPO;
inline constexpr std::int32_t kLoops = SONARELLO_DISPID_LOOPS;
inline constexpr std::int32_t kTextEvents = SONARELLO_DISPID_TEXTEVENTS;
inline constexpr std::int32_t kPause = SONARELLO_DISPID_PAUSE;
inline constexpr std::int32_t kResume = SONARELLO_DISPID_RESUME;
inline constexpr std::int32_t kSeek = SONARELLO_DISPID_SEEK;
inline constexpr std::int32_t kSetVolume = SONARELLO_DISPID_SETVOLUME;
inline constexpr std::int32_t kRender = SONARELLO_DISPID_RENDER;
}  // namespace dispid

// Events of __Sonarello.
namespace eventid {
inline constexpr std::int32_t kMidiError = SONARELLO_EVENT_MIDIERROR;
inline constexpr std::int32_t kCompleted = SONARELLO_EVENT_COMPLETED;
inline constexpr std::int32_t kText = SONARELLO_EVENT_TEXT;  // 3.2, only when TextEvents is on
}  // namespace eventid

}  // namespace sonarello
