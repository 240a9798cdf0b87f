// Every byte sequence, reply layout, size and pause of the printer's protocol.
// The tool and the simulated printer both read these definitions.
#pragma once

// From the root, not include/: package/ reads this header and is also built on
// its own, without include/ on its path.
#include "include/korvel/PrnChan.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel::protocol {

using Byte = std::uint8_t;

inline constexpr const char* kWritePipeName = PRNCHAN_WRITE_PIPE;  // host to printer
inline constexpr const char* kReadPipeName = PRNCHAN_READ_PIPE;    // printer to host

// --- Mode and data commands: ESC 'f' ---
inline constexpr Byte kEsc = 0x1B;
inline constexpr Byte kModeFamily = 0x66;  // 'f'

// ESC 'f' and the five-letter mode code, then a zero byte.
inline constexpr std::array<Byte, 8> kEnterDownloadMode{0x1B, 0x66, 0x89, 0x8C, 0x9A, 0x80, 0x0C, 0x79};
// ESC 'f' 'r' and a zero byte.
inline constexpr std::array<Byte, 4> kLeaveDownloadMode{0x1B, 0x66, 0x72, 0x00};

// ESC 'f' 'e' <kind letter>
inline constexpr Byte kPrepareDataCode = 0x65;  // 'e'
inline constexpr std::size_t kPrepareDataSize = 4;
// ESC 'f' 's' <kind letter>, padded with zero bytes.
inline constexpr Byte kStartDataCode = 0x73;  // 's'
inline constexpr std::size_t kStartDataSize = 512;
inline constexpr std::size_t kDataCommandHeadSize = 4;

// DataKind code to kind letter: 0 'p', 1 't', 2 'c', 3 'f', 4 's'.
inline constexpr std::array<Byte, 5> kDataKindLetters{0x70, 0x74, 0x63, 0x66, 0x73};
inline constexpr int kDataKindCount = static_cast<int>(kDataKindLetters.size());

// Pauses after the data commands, plain sleeps.
inline constexpr std::uint32_t kDataCommandPauseMs = 100;

// --- Information requests: ESC 'G' 'D' '0' ---
inline constexpr std::array<Byte, 4> kInfoRequestHead{0x1B, 0x47, 0x44, 0x30};
inline constexpr std::array<Byte, 4> kInfoReplyHead{0xE4, 0x47, 0x44, 0x30};  // ESC inverted

inline constexpr std::array<Byte, 11> kRequestVersions{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00,
                                                       0x04, 0x0C, 0x0E, 0x0D, 0x13};
inline constexpr std::array<Byte, 11> kStateRequest{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x04, 0x02, 0x16, 0x17, 0x01};

// --- Identity read: ESC 'a' '6' '6' ---
// 'A' and its complement, then the 32-bit big-endian values 6 and 0x30, then
// the complements of those two values.
inline constexpr std::array<Byte, 22> kIdentityRequest{0x1B, 0x61, 0x36, 0x36, 0x41, 0xBE, 0x00, 0x00,
                                                       0x00, 0x06, 0x00, 0x00, 0x00, 0x30, 0xFF, 0xFF,
                                                       0xFF, 0xF9, 0xFF, 0xFF, 0xFF, 0xCF};

// Pause before each reply of the identity query, a plain sleep.
inline constexpr std::uint32_t kIdentityReplyPauseMs = 50;

// The printer needs this long after a version request before its reply is read.
inline constexpr std::uint32_t kVersionReplyWaitMs = 1000;

// --- Version reply ---
inline constexpr std::size_t kVersionReplySize = 36;
inline constexpr std::size_t kVersionTextSize = 6;
inline constexpr std::size_t kVersionEntrySize = 8;  // 6 text bytes, 2 checksum bytes big-endian
inline constexpr std::size_t kVersionEntriesOffset = 4;
inline constexpr std::size_t kVersionEntryCount = 4;

constexpr std::size_t VersionTextOffset(std::size_t kindIndex)
{
    return kVersionEntriesOffset + kindIndex * kVersionEntrySize;
}
constexpr std::size_t VersionChecksumOffset(std::size_t kindIndex)
{
    return VersionTextOffset(kindIndex) + kVersionTextSize;
}

// --- State reply ---
inline constexpr std::size_t kStateReplySize = 28;
inline constexpr std::size_t kStateModelCodeOffset = 4;
inline constexpr std::size_t kStateErrorCodeOffset = 5;  // 2 bytes, big-endian
inline constexpr std::size_t kStatePrintingFlagOffset = 16;
inline constexpr std::size_t kStateTypeLetterOffset = 23;

// --- Identity reply ---
inline constexpr std::size_t kIdentityReplySize = 28;
inline constexpr std::size_t kIdentityUnitNumberOffset = 22;
inline constexpr std::size_t kIdentityUnitNumberSize = 6;

// --- Firmware data ---
inline constexpr std::size_t kDataBlockSize = 4096;
// The final short block is padded with 1 to 64 zero bytes to a multiple of this.
inline constexpr std::size_t kDataPadUnit = 64;

static_assert(kInfoReplyHead[0] == static_cast<Byte>(~kEsc));
static_assert(kRequestVersions.size() == 11 && kStateRequest.size() == 11);
static_assert(VersionChecksumOffset(kVersionEntryCount - 1) + 2 == kVersionReplySize);
static_assert(kStateTypeLetterOffset < kStateReplySize);
static_assert(kIdentityUnitNumberOffset + kIdentityUnitNumberSize == kIdentityReplySize);
static_assert(kDataBlockSize % kDataPadUnit == 0);

}  // namespace korvel::protocol
