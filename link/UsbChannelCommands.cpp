// The printer's commands and the version reply, built on the channel's exact
// transfers. The byte sequences live in PrinterProtocol.h only.
#include "link/UsbChannel.h"

#include "link/PrinterProtocol.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>

namespace korvel {
namespace {

using protocol::Byte;

template <std::size_t N>
constexpr std::uint32_t SizeOf(const std::array<Byte, N>&)
{
    return static_cast<std::uint32_t>(N);
}

// The text field keeps two zero bytes after the six characters.
static_assert(protocol::kVersionTextSize + 2 == sizeof(DataVersion::text));

bool HasInfoReplyHead(const Byte* reply)
{
    return std::equal(protocol::kInfoReplyHead.begin(), protocol::kInfoReplyHead.end(), reply);
}

}  // namespace

bool UsbChannel::SendCommand(const void* bytes, std::uint32_t n)
{
    return Write(bytes, n) == n;
}

bool UsbChannel::SendDataCommand(std::uint8_t code, int kind, std::size_t size)
{
    if (kind < 0 || kind >= protocol::kDataKindCount) {
        return false;
    }
    std::array<Byte, protocol::kStartDataSize> command{};
    static_assert(protocol::kPrepareDataSize <= protocol::kStartDataSize);
    command[0] = protocol::kEsc;
    command[1] = protocol::kModeFamily;
    command[2] = code;
    command[3] = protocol::kDataKindLetters[static_cast<std::size_t>(kind)];
    if (!SendCommand(command.data(), static_cast<std::uint32_t>(size))) {
        return false;
    }
    // The printer acknowledges nothing; this pause gives it time to take the
    // command in before the next transfer.
    clock_.Sleep(protocol::kDataCommandPauseMs);
    return true;
}

bool UsbChannel::EnterDownloadMode()
{
    return SendCommand(protocol::kEnterDownloadMode.data(), SizeOf(protocol::kEnterDownloadMode));
}

bool UsbChannel::LeaveDownloadMode()
{
    return SendCommand(protocol::kLeaveDownloadMode.data(), SizeOf(protocol::kLeaveDownloadMode));
}

bool UsbChannel::PrepareData(int kind)
{
    return SendDataCommand(protocol::kPrepareDataCode, kind, protocol::kPrepareDataSize);
}

bool UsbChannel::StartData(int kind)
{
    return SendDataCommand(protocol::kStartDataCode, kind, protocol::kStartDataSize);
}

bool UsbChannel::RequestVersions()
{
    return SendCommand(protocol::kRequestVersions.data(), SizeOf(protocol::kRequestVersions));
}

bool UsbChannel::ReadVersions(PrinterVersions& versions)
{
    std::array<Byte, protocol::kVersionReplySize> reply{};
    if (Read(reply.data(), SizeOf(reply)) != reply.size()) {
        return false;  // the caller's values stay as they were
    }
    versions = PrinterVersions{};
    if (!HasInfoReplyHead(reply.data())) {
        return false;
    }
    for (std::size_t kind = 0; kind < protocol::kVersionEntryCount; ++kind) {
        DataVersion& entry = versions.data[kind];
        const Byte* text = reply.data() + protocol::VersionTextOffset(kind);
        std::copy_n(text, protocol::kVersionTextSize, entry.text);
        const Byte* checksum = reply.data() + protocol::VersionChecksumOffset(kind);
        entry.checksum = static_cast<std::uint32_t>(checksum[0]) * 256U + checksum[1];
    }
    return true;
}

}  // namespace korvel
