/*
 * Converts between pipe kinds and the vendor library's pipe names; only the two bulk pipes can be
 * looked up by name.
 */
#include "sim/model/PipeKind.h"

#include "link/PrinterProtocol.h"
#include "sim/model/TransferRecord.h"

namespace korvel::sim {

std::string PipeName(PipeKind pipe)
{
    switch (pipe) {
    case PipeKind::Write:
        return protocol::kWritePipeName;
    case PipeKind::Read:
        return protocol::kReadPipeName;
    case PipeKind::Control:
        break;
    }
    // Control, and any value outside the enum, falls through the switch to the control name.
    return kControlPipeName;
}

std::optional<PipeKind> BulkPipeOfName(const std::string& name)
{
    if (name == protocol::kWritePipeName) {
        return PipeKind::Write;
    }
    if (name == protocol::kReadPipeName) {
        return PipeKind::Read;
    }
    return std::nullopt;
}

}  // namespace korvel::sim
