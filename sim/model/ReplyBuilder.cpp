/*
 * Builds the version, state and identity replies as zero-filled buffers that begin with the
 * protocol's info-reply head, writes each field at its protocol offset, and lets the reply faults
 * spoil the result afterwards.
 */
#include "sim/model/ReplyBuilder.h"

#include "link/PrinterProtocol.h"

#include <algorithm>

namespace korvel::sim {
namespace {

namespace p = protocol;

// Longer texts are cut to the field width; the offset plus the width must lie inside the reply.
void PutText(Bytes& reply, std::size_t offset, const std::string& text, std::size_t width)
{
    // Shorter texts stay zero-padded; the host reads them up to the first zero.
    std::copy_n(text.begin(), std::min(text.size(), width), reply.begin() + static_cast<long>(offset));
}

// Writes the high byte first: 0xBEB3 becomes 0xBE, 0xB3.
void PutBigEndian16(Bytes& reply, std::size_t offset, std::uint16_t value)
{
    reply[offset] = static_cast<std::uint8_t>(value >> 8);
    reply[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// The zero fill leaves unset fields and text padding at zero; size must be at least the head's
// length.
Bytes InfoReply(std::size_t size)
{
    Bytes reply(size, 0);
    std::copy(p::kInfoReplyHead.begin(), p::kInfoReplyHead.end(), reply.begin());
    return reply;
}

}  // namespace

Bytes BuildVersionReply(const std::array<FirmwareVersion, kDataKindSlotCount>& firmware)
{
    Bytes reply = InfoReply(p::kVersionReplySize);
    for (std::size_t slot = 0; slot < p::kVersionEntryCount; ++slot) {
        PutText(reply, p::VersionTextOffset(slot), firmware[slot].text, p::kVersionTextSize);
        PutBigEndian16(reply, p::VersionChecksumOffset(slot), firmware[slot].checksum);
    }
    return reply;
}

Bytes BuildStateReply(const PrinterScenario& scenario)
{
    Bytes reply = InfoReply(p::kStateReplySize);
    reply[p::kStateModelCodeOffset] = scenario.modelCode;
    PutBigEndian16(reply, p::kStateErrorCodeOffset, scenario.errorCode);
    reply[p::kStatePrintingFlagOffset] = scenario.printing ? 1 : 0;
    reply[p::kStateTypeLetterOffset] = static_cast<std::uint8_t>(scenario.typeLetter);
    return reply;
}

Bytes BuildIdentityReply(const PrinterScenario& scenario)
{
    // The host does not check this reply's header; the printer answers with the
    // same inverted-ESC head as its other replies.
    Bytes reply = InfoReply(p::kIdentityReplySize);
    PutText(reply, p::kIdentityUnitNumberOffset, scenario.unitNumber, p::kIdentityUnitNumberSize);
    return reply;
}

void ApplyReplyFaults(const PrinterFaults& faults, Bytes& reply)
{
    // The header is spoiled before the cut, so a shortened reply still carries the bad first byte.
    if (faults.badReplyHeader && !reply.empty()) {
        reply[0] = p::kEsc;
    }
    // A limit at or above the reply's size leaves the reply whole; a limit of 4 keeps only the
    // first 4 bytes.
    if (faults.shortReplySize != 0 && faults.shortReplySize < reply.size()) {
        reply.resize(faults.shortReplySize);
    }
}

}  // namespace korvel::sim
