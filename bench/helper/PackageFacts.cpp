// The fixed waits of one download, added up from the package settings, the
// workflow's own pauses and the pauses inside the printer's commands.
#include "PackageFacts.h"

#include "link/PrinterProtocol.h"
#include "package/FirmwarePackage.h"
#include "package/ImageStore.h"
#include "workflow/WorkflowTiming.h"

#include <sstream>
#include <stdexcept>

namespace korvel::bench {
namespace {

// Whole steps only, as the stepped waits run them.
std::uint64_t Stepped(std::int32_t seconds, std::uint32_t stepMs)
{
    // Example: 7 seconds with 2000 ms steps is 7000 / 2000 = 3 whole steps, 6000 ms; the last
    // partial step is not counted.
    const auto ms = static_cast<std::uint64_t>(seconds) * 1000U;
    return ms / stepMs * stepMs;
}

// The padding rule of a data send: 8192 bytes stay 8192, while 8200 leave a rest of 8, padded to
// one 64-byte unit, giving 8256.
std::uint64_t PaddedLength(std::uint64_t length)
{
    const std::uint64_t rest = length % protocol::kDataBlockSize;
    const std::uint64_t whole = length - rest;
    return rest == 0 ? whole : whole + (rest / protocol::kDataPadUnit + 1) * protocol::kDataPadUnit;
}

}  // namespace

std::string PackageFactsJson()
{
    FirmwarePackage package;
    if (!package.LoadSettings()) {
        throw std::runtime_error("the built-in settings do not validate");
    }
    ImageStore images(package);
    // The images and limits below are those of this set only, as a run against the simulator sends
    // them.
    constexpr int kSet = 1;  // the set the simulated printer selects

    // Two identity reply pauses that only a normal download waits through; a forced download skips
    // identification, so the forced figure leaves them out.
    const std::uint64_t identityPauses = std::uint64_t{2} * protocol::kIdentityReplyPauseMs;
    // Waits of every download: entering the mode, reopening, the version check with its full bar,
    // the read-back, and leaving the mode with its full bar.
    std::uint64_t fixed = Stepped(package.enterModeWaitSec, timing::kEnterWaitStepMs)  //
                          + timing::kReopenPauseMs                                     //
                          + protocol::kVersionReplyWaitMs + timing::kShowFullBarMs     // version check
                          + protocol::kVersionReplyWaitMs                              // read-back
                          + Stepped(package.leaveModeWaitSec, timing::kLeaveWaitStepMs) + timing::kShowFullBarMs;
    std::uint64_t imageBytes = 0;
    std::uint64_t sentBytes = 0;
    std::ostringstream limits;
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!package.carriesKind(kSet, kind)) {
            continue;
        }
        // Per kind sent: the pauses after its prepare and start commands, plus its stepped prepare
        // wait.
        fixed += std::uint64_t{2} * protocol::kDataCommandPauseMs
                 + Stepped(package.prepareWaitSec[kind], timing::kPrepareWaitStepMs);
        FirmwareImage image;
        if (!images.LoadImageResource(kind, image)) {
            throw std::runtime_error("an embedded image is missing");
        }
        imageBytes += image.length;
        sentBytes += PaddedLength(image.length);
        // Keys count from one: kind 0 gives "DATA1"; the separator is added only once the stream
        // already holds an entry.
        limits << (limits.tellp() > 0 ? ", " : "") << "\"DATA" << kind + 1 << "\": " << package.sendTimeoutSec[kind];
    }

    std::ostringstream json;
    // The enter and leave waits are given as set, unstepped, while the fixed totals use their
    // whole steps only.
    json << "{\"fixed_wait_ms\": " << fixed + identityPauses            //
         << ", \"fixed_wait_forced_ms\": " << fixed                     //
         << ", \"pauses_before_first_request_ms\": " << identityPauses  //
         << ", \"enter_wait_ms\": " << package.enterModeWaitSec * 1000  //
         << ", \"leave_wait_ms\": " << package.leaveModeWaitSec * 1000  //
         << ", \"image_bytes\": " << imageBytes                         //
         << ", \"sent_bytes\": " << sentBytes                           //
         << ", \"send_timeout_sec\": {" << limits.str() << "}}";
    return json.str();
}

}  // namespace korvel::bench
