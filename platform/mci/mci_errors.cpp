/*
 * Keeps one table of error numbers with their texts and answers lookups from it. The table must
 * stay in number order, since errorText searches it by halves; a compile-time check enforces that.
 * errorTable hands out the same table as a view, and it lives as long as the program.
 */
#include "mci_errors.h"

#include <algorithm>
#include <array>

namespace mci {
namespace {

// A new Error needs its entry here at the place its number gives it. Without one, errorText
// answers that the number is unknown. The texts are string literals, so the views returned to
// callers stay valid.
constexpr std::array kErrors{
    ErrorEntry{Error::UnrecognizedCommand, "The command is not recognized."},
    ErrorEntry{Error::MissingDeviceName, "The command does not name a device."},
    ErrorEntry{Error::BadCommandSyntax, "The command is not written in a form this service accepts."},
    ErrorEntry{Error::BadNumber, "A position in the command is not a decimal number."},
    ErrorEntry{Error::ParameterOutOfRange, "A position in the command is outside the file."},
    ErrorEntry{Error::UnsupportedDeviceType,
               "The device type is not supported; only sequencer can be opened."},
    ErrorEntry{Error::DeviceAlreadyOpen, "A file is already open under this name."},
    ErrorEntry{Error::SequencerBusy, "The sequencer is in use by another file."},
    ErrorEntry{Error::DeviceNotOpen, "No file is open under this name."},
    ErrorEntry{Error::NoSoundBank, "No General MIDI sound bank could be loaded."},
    ErrorEntry{Error::NoSoundOutput, "No sound output is available."},
    ErrorEntry{Error::FileNotFound, "The file cannot be found."},
    ErrorEntry{Error::FileUnreadable, "The file cannot be read."},
    ErrorEntry{Error::FileTooLarge, "The file is too large to be a MIDI file."},
    ErrorEntry{Error::FileEmpty, "The file is empty."},
    ErrorEntry{Error::NotMidiFile, "The file is not a MIDI file."},
    ErrorEntry{Error::BadHeaderLength, "The MIDI file's header has the wrong length."},
    ErrorEntry{Error::UnsupportedFormat,
               "The MIDI file's format is not supported; only formats 0 and 1 play."},
    ErrorEntry{Error::BadTrackCount, "The MIDI file's track count does not suit its format."},
    ErrorEntry{Error::TooManyTracks, "The MIDI file has too many tracks."},
    ErrorEntry{Error::ZeroDivision, "The MIDI file's time division is zero."},
    ErrorEntry{Error::SmpteDivision, "The MIDI file counts time in SMPTE frames, which is not supported."},
    ErrorEntry{Error::MissingTracks, "The MIDI file ends before all of its tracks."},
    ErrorEntry{Error::ChunkOverrun, "A chunk of the MIDI file runs past the end of the file."},
    ErrorEntry{Error::UnexpectedChunk, "The MIDI file has a chunk where a track should be."},
    ErrorEntry{Error::VariableLengthTooLong, "A number in the MIDI file is longer than four bytes."},
    ErrorEntry{Error::EventOverrun, "An event of the MIDI file runs past the end of its track."},
    ErrorEntry{Error::RunningStatusWithoutStatus, "The MIDI file repeats a status before giving one."},
    ErrorEntry{Error::InvalidStatus, "The MIDI file has an event with an invalid status."},
    ErrorEntry{Error::DataByteOutOfRange, "The MIDI file has an event value out of range."},
    ErrorEntry{Error::MetaOverrun, "A meta event of the MIDI file runs past the end of its track."},
    ErrorEntry{Error::MalformedMeta, "A meta event of the MIDI file has the wrong length."},
    ErrorEntry{Error::SysexOverrun,
               "A system exclusive message of the MIDI file runs past the end of its track."},
    ErrorEntry{Error::ZeroTempo, "The MIDI file sets a tempo of zero."},
    ErrorEntry{Error::MissingEndOfTrack, "A track of the MIDI file does not end with its end mark."},
    ErrorEntry{Error::TooLong, "The MIDI file plays for too long."},
    ErrorEntry{Error::WaveUnwritable, "The sound file cannot be written."},
};

// Equal neighbours also pass as sorted, so this proves the order but not that each number occurs
// once.
constexpr bool inNumberOrder() {
    return std::is_sorted(kErrors.begin(), kErrors.end(),
                          [](const ErrorEntry& a, const ErrorEntry& b) { return a.error < b.error; });
}
static_assert(inNumberOrder(), "errorText looks numbers up by binary search");

}  // namespace

std::span<const ErrorEntry> errorTable() { return kErrors; }

std::string_view errorText(std::uint32_t number) {
    // Finds the first entry whose number is not below the one asked for. The comparison is made in
    // 32 bits, so 65837 (65536 + 301) is not mistaken for 301.
    const auto found = std::lower_bound(
        kErrors.begin(), kErrors.end(), number,
        [](const ErrorEntry& entry, std::uint32_t n) { return errorNumber(entry.error) < n; });
    // The search can stop at the end or at a neighbour, and the end must be ruled out before the
    // entry is read. Asking for 0 lands on 301 and asking for 310, in the gap between groups,
    // lands on 321; both differ from the number asked for and get the unknown text. A number above
    // the last entry reaches the end.
    if (found == kErrors.end() || errorNumber(found->error) != number) {
        return "The error number is not known to the multimedia service.";
    }
    return found->text;
}

}  // namespace mci
