// The state request and the identity read, decoded into a PrinterIdentity only
// after both replies have arrived in full.
#include "link/IdentityQuery.h"

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace korvel {
namespace {

using protocol::Byte;
using StateReply = std::array<Byte, protocol::kStateReplySize>;
using IdentityReply = std::array<Byte, protocol::kIdentityReplySize>;

std::string ModelCodeText(Byte code)
{
    char text[3] = {};
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(code));
    return text;
}

std::string UnitNumberText(const IdentityReply& reply)
{
    const Byte* const first = reply.data() + protocol::kIdentityUnitNumberOffset;
    const Byte* const last = std::find(first, first + protocol::kIdentityUnitNumberSize, Byte{0});
    return std::string(first, last);
}

void Decode(const StateReply& state, const IdentityReply& identityReply, PrinterIdentity& identity)
{
    identity.modelCode = ModelCodeText(state[protocol::kStateModelCodeOffset]);
    identity.errorCode = state[protocol::kStateErrorCodeOffset] * 256 + state[protocol::kStateErrorCodeOffset + 1];
    identity.printingFlag = static_cast<std::int16_t>(state[protocol::kStatePrintingFlagOffset]);
    identity.typeLetter = static_cast<char>(state[protocol::kStateTypeLetterOffset]);
    identity.unitNumber = UnitNumberText(identityReply);
}

}  // namespace

bool IdentityQuery::QueryPrinterIdentity(UsbChannel& channel, PrinterIdentity& identity)
{
    if (!channel.IsOpen(0) || !channel.IsOpen(1)) {
        lastError_ = 1;
        return false;
    }

    // The printer needs a moment to build each reply; it is read only after the pause.
    const auto exchange = [&](const auto& request, auto& reply) {
        const auto requestSize = static_cast<std::uint32_t>(request.size());
        const auto replySize = static_cast<std::uint32_t>(reply.size());
        if (channel.Write(request.data(), requestSize) != requestSize) {
            lastError_ = channel.lastError();
            return false;
        }
        channel.clock().Sleep(protocol::kIdentityReplyPauseMs);
        if (channel.Read(reply.data(), replySize) != replySize) {
            lastError_ = channel.lastError();
            return false;
        }
        return true;
    };

    StateReply state{};
    if (!exchange(protocol::kStateRequest, state)) {
        return false;
    }
    if (!std::equal(protocol::kInfoReplyHead.begin(), protocol::kInfoReplyHead.end(), state.begin())) {
        lastError_ = 1;
        return false;
    }
    // Only the unit number is taken from the identity reply, so its header is
    // not checked.
    IdentityReply identityReply{};
    if (!exchange(protocol::kIdentityRequest, identityReply)) {
        return false;
    }
    Decode(state, identityReply, identity);
    return true;
}

}  // namespace korvel
