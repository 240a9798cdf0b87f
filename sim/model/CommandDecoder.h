// Tells what one transfer on PIPE00 is: one of the printer's commands, firmware
// data (anything that does not start with ESC), or a command the printer rejects,
// with a text that says why.
#pragma once

#include "link/PrinterReplies.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvel::sim {

enum class CommandType {
    EnterDownloadMode,
    LeaveDownloadMode,
    PrepareData,
    StartData,
    RequestVersions,
    RequestState,
    RequestIdentity,
    Data,       // not a command: S-record text or zero padding
    Empty,      // a transfer of no bytes
    Unknown,    // no command of the printer looks like this
    Malformed,  // a known command with a wrong length or wrong parameters
};

struct DecodedCommand {
    CommandType type = CommandType::Unknown;
    std::optional<DataKind> kind;  // PrepareData and StartData
    std::string text;              // "version request", "prepare DATA1", or what is wrong

    bool IsRejected() const
    {
        return type == CommandType::Empty || type == CommandType::Unknown || type == CommandType::Malformed;
    }
};

DecodedCommand DecodeCommand(const std::uint8_t* bytes, std::size_t size);

// Up to maxBytes bytes as "1B 66 72 00", with "..." when there are more.
std::string HexBytes(const std::uint8_t* bytes, std::size_t size, std::size_t maxBytes = 8);

}  // namespace korvel::sim
