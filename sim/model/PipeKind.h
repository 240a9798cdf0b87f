// The three pipes of a simulated printer and the names the vendor library uses
// for them.
#pragma once

#include <optional>
#include <string>

namespace korvel::sim {

enum class PipeKind {
    Control,  // opened by UsbOpenCont; carries nothing
    Write,    // "PIPE00": host to printer
    Read,     // "PIPE01": printer to host
};

// "CONTROL", "PIPE00" or "PIPE01".
std::string PipeName(PipeKind pipe);

// The bulk pipe of that name; none for any other name.
std::optional<PipeKind> BulkPipeOfName(const std::string& name);

}  // namespace korvel::sim
