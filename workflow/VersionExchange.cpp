/*
 * Asks the printer for its versions, waits the protocol's fixed reply time in progress steps, and
 * then reads the reply; a failed request returns at once without waiting.
 */
#include "workflow/VersionExchange.h"

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "ui/TimedWaits.h"
#include "workflow/WorkflowTiming.h"

namespace korvel {

bool ExchangeVersions(UsbChannel& channel, PrinterVersions& versions, TimedWaits& waits, ProgressDialog* progress)
{
    if (!channel.RequestVersions()) {
        return false;
    }
    waits.WaitWithProgress(protocol::kVersionReplyWaitMs, progress, timing::kReplyWaitStepMs);
    return channel.ReadVersions(versions);
}

}  // namespace korvel
