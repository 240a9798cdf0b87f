// The firmware data of one kind as the printer takes it in after a start command:
// S-record text checked while it streams, and the 16-bit sum of its data bytes
// that identifies the image once the S7 record has arrived.
#pragma once

#include "link/PrinterReplies.h"
#include "srecord/SRecordStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvel::sim {

class DataReception {
public:
    enum class Change {
        None,       // still receiving, or nothing new
        Completed,  // the S7 record has just arrived: the image is whole
        Failed,     // the text has just turned out to be bad
    };

    explicit DataReception(DataKind kind) : kind_(kind) {}

    Change Feed(const std::uint8_t* bytes, std::size_t size);
    // The data ends here (a command arrived or the pipes dropped).
    Change Finish();

    DataKind kind() const { return kind_; }
    std::uint64_t receivedBytes() const { return receivedBytes_; }
    bool complete() const { return stream_.complete(); }
    bool failed() const { return stream_.failed(); }
    std::uint16_t dataSum() const { return stream_.dataSum(); }
    std::uint64_t dataByteCount() const { return stream_.dataByteCount(); }
    // "line 12: record checksum 3A, expected 3B"
    std::string errorText() const;

private:
    Change ChangeSince(bool wasComplete, bool wasFailed) const;

    DataKind kind_;
    srec::SRecordStream stream_;
    std::uint64_t receivedBytes_ = 0;
};

}  // namespace korvel::sim
