// One identification exchange with the printer: the state request and the
// identity read, decoded into a PrinterIdentity.
#pragma once

#include "link/PrinterReplies.h"

#include <cstdint>

namespace korvel {

class UsbChannel;

class IdentityQuery {
public:
    IdentityQuery() = default;

    // Fills identity only when both exchanges succeeded; otherwise leaves it as
    // the caller set it.
    bool QueryPrinterIdentity(UsbChannel& channel, PrinterIdentity& identity);

    // 1 when a pipe was closed or the state reply's header was wrong; the
    // channel's lastError when a transfer fell short.
    std::int32_t lastError() const { return lastError_; }

private:
    std::int32_t lastError_ = 0;
};

}  // namespace korvel
