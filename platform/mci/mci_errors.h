#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mci {

// The service's own error numbers. 0 is success; every failure is non-zero and fits in 16 bits.
enum class Error : std::uint16_t {
    None = 0,
    // Command text
    UnrecognizedCommand = 301,
    MissingDeviceName,
    BadCommandSyntax,
    BadNumber,
    ParameterOutOfRange,
    UnsupportedDeviceType,
    // Devices
    DeviceAlreadyOpen = 321,
    SequencerBusy,
    DeviceNotOpen,
    NoSoundBank,
    NoSoundOutput,
    // Files
    FileNotFound = 341,
    FileUnreadable,
    FileTooLarge,
    FileEmpty,
    NotMidiFile,
    BadHeaderLength,
    UnsupportedFormat,
    BadTrackCount,
    TooManyTracks,
    ZeroDivision,
    SmpteDivision,
    MissingTracks,
    ChunkOverrun,
    UnexpectedChunk,
    VariableLengthTooLong,
    EventOverrun,
    RunningStatusWithoutStatus,
    InvalidStatus,
    DataByteOutOfRange,
    MetaOverrun,
    MalformedMeta,
    SysexOverrun,
    ZeroTempo,
    MissingEndOfTrack,
    TooLong,
    WaveUnwritable,  // a render's WAV file
};

struct ErrorEntry {
    Error error;
    std::string_view text;
};

// Every failure with its text, in number order.
[[nodiscard]] std::span<const ErrorEntry> errorTable();

// The text of an error number; a text saying the number is unknown for numbers not in the table
// (including 0, which is not an error).
[[nodiscard]] std::string_view errorText(std::uint32_t number);

[[nodiscard]] constexpr std::uint32_t errorNumber(Error error) { return static_cast<std::uint32_t>(error); }

}  // namespace mci
