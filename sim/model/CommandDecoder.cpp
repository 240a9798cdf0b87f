/*
 * Classifies one transfer by its leading bytes. A transfer that does not start with ESC is
 * firmware data. ESC followed by the mode family goes to the mode commands, the information head
 * to the version and state requests, and the identity opening to the identity request; everything
 * else is unknown. Known commands must match exactly in length and bytes. A recognised opening
 * with wrong contents is Malformed, set apart from Unknown, and either text carries the bytes in
 * hex.
 */
#include "sim/model/CommandDecoder.h"

#include "link/PrinterProtocol.h"
#include "sim/model/KindNames.h"

#include <algorithm>
#include <cstdio>

namespace korvel::sim {
namespace {

using protocol::Byte;

template <std::size_t N>
bool Equals(const Byte* bytes, std::size_t size, const std::array<Byte, N>& command)
{
    // This is true only for the whole command at exactly its length.
    return size == N && std::equal(command.begin(), command.end(), bytes);
}

template <std::size_t N>
bool StartsWith(const Byte* bytes, std::size_t size, const std::array<Byte, N>& head, std::size_t headSize = N)
{
    // The transfer is checked for length before the first headSize bytes are compared.
    return size >= headSize && std::equal(head.begin(), head.begin() + static_cast<long>(headSize), bytes);
}

std::string HexByte(Byte value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

DecodedCommand Rejected(CommandType type, std::string text)
{
    return {type, std::nullopt, std::move(text)};
}

std::string SizeText(const char* name, std::size_t size, std::size_t expected)
{
    return std::string(name) + " of " + std::to_string(size) + " bytes (" + std::to_string(expected) + " expected)";
}

// The checks run in order: the head's length before the kind letter at offset 3 is read, then the
// letter, then the exact length, then the zero padding. A reported pad offset counts from the
// transfer's first byte.
DecodedCommand DecodeDataCommand(const Byte* bytes, std::size_t size, CommandType type)
{
    const bool prepare = type == CommandType::PrepareData;
    const char* name = prepare ? "prepare command" : "start command";
    const std::size_t expected = prepare ? protocol::kPrepareDataSize : protocol::kStartDataSize;
    if (size < protocol::kDataCommandHeadSize) {
        return Rejected(CommandType::Malformed, SizeText(name, size, expected));
    }
    const auto kind = KindOfLetter(bytes[3]);
    if (!kind) {
        return Rejected(CommandType::Malformed, std::string(name) + " for unknown kind letter " + HexByte(bytes[3]));
    }
    if (size != expected) {
        return Rejected(CommandType::Malformed, SizeText(name, size, expected));
    }
    const Byte* const padding =
        std::find_if(bytes + protocol::kDataCommandHeadSize, bytes + size, [](Byte b) { return b != 0; });
    if (padding != bytes + size) {
        return Rejected(CommandType::Malformed,
                        std::string(name) + " with a non-zero pad byte at offset " + std::to_string(padding - bytes));
    }
    return {type, kind, std::string(prepare ? "prepare " : "start ") + KindName(*kind)};
}

DecodedCommand DecodeModeCommand(const Byte* bytes, std::size_t size)
{
    if (Equals(bytes, size, protocol::kEnterDownloadMode)) {
        return {CommandType::EnterDownloadMode, std::nullopt, "enter download mode"};
    }
    if (Equals(bytes, size, protocol::kLeaveDownloadMode)) {
        return {CommandType::LeaveDownloadMode, std::nullopt, "leave download mode"};
    }
    // The exact enter and leave commands have already been tried, and the switch needs the third
    // byte, so a shorter transfer cannot be classified.
    if (size < 3) {
        return Rejected(CommandType::Malformed, "mode command of " + std::to_string(size) + " bytes");
    }
    switch (bytes[2]) {
    case protocol::kPrepareDataCode:
        return DecodeDataCommand(bytes, size, CommandType::PrepareData);
    case protocol::kStartDataCode:
        return DecodeDataCommand(bytes, size, CommandType::StartData);
    // A transfer whose third byte opens the leave or enter command, but which did not match it
    // whole, is Malformed, and the text shows the expected bytes.
    case protocol::kLeaveDownloadMode[2]:
        return Rejected(CommandType::Malformed,
                        "leave command that is not "
                            + HexBytes(protocol::kLeaveDownloadMode.data(), protocol::kLeaveDownloadMode.size()));
    case protocol::kEnterDownloadMode[2]:
        return Rejected(CommandType::Malformed,
                        "enter command that is not "
                            + HexBytes(protocol::kEnterDownloadMode.data(), protocol::kEnterDownloadMode.size()));
    default:
        return Rejected(CommandType::Unknown, "unknown mode command " + HexBytes(bytes, size));
    }
}

DecodedCommand DecodeInfoRequest(const Byte* bytes, std::size_t size)
{
    if (Equals(bytes, size, protocol::kRequestVersions)) {
        return {CommandType::RequestVersions, std::nullopt, "version request"};
    }
    if (Equals(bytes, size, protocol::kStateRequest)) {
        return {CommandType::RequestState, std::nullopt, "state request"};
    }
    // Any other length is Malformed; the right length with other bytes is Unknown. Passing size as
    // the limit shows every byte without an ellipsis.
    if (size != protocol::kRequestVersions.size()) {
        return Rejected(CommandType::Malformed,
                        SizeText("information request", size, protocol::kRequestVersions.size()));
    }
    return Rejected(CommandType::Unknown, "unknown information request " + HexBytes(bytes, size, size));
}

}  // namespace

std::string HexBytes(const std::uint8_t* bytes, std::size_t size, std::size_t maxBytes)
{
    std::string text;
    // With 10 bytes and the default limit of 8, the text is eight space-separated pairs followed
    // by " ...".
    const std::size_t shown = std::min(size, maxBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        if (!text.empty()) {
            text += ' ';
        }
        text += hex;
    }
    if (shown < size) {
        text += " ...";
    }
    return text;
}

DecodedCommand DecodeCommand(const std::uint8_t* bytes, std::size_t size)
{
    // This is tested before bytes[0] is read, just as size >= 2 guards bytes[1].
    if (size == 0) {
        return Rejected(CommandType::Empty, "empty transfer");
    }
    if (bytes[0] != protocol::kEsc) {
        // Any transfer that does not start with ESC counts as data, whatever it holds.
        return {CommandType::Data, std::nullopt, "data"};
    }
    if (size >= 2 && bytes[1] == protocol::kModeFamily) {
        return DecodeModeCommand(bytes, size);
    }
    if (StartsWith(bytes, size, protocol::kInfoRequestHead)) {
        return DecodeInfoRequest(bytes, size);
    }
    // ESC 'a' '6' '6' opens the identity read.
    if (StartsWith(bytes, size, protocol::kIdentityRequest, 4)) {
        // Matching only the four opening bytes first means an altered identity request is reported
        // as Malformed rather than Unknown.
        if (Equals(bytes, size, protocol::kIdentityRequest)) {
            return {CommandType::RequestIdentity, std::nullopt, "identity request"};
        }
        return Rejected(CommandType::Malformed, "identity request that is not the printer's: "
                                                    + HexBytes(bytes, size, protocol::kIdentityRequest.size()));
    }
    return Rejected(CommandType::Unknown, "unknown command " + HexBytes(bytes, size));
}

}  // namespace korvel::sim
