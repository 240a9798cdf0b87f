// Scripted pipes for the link tests: records every transfer with its bytes and
// the virtual time it happened at, answers reads from a queue, and can fail or
// shorten any transfer.
#pragma once

#include "platform/PipeIo.h"
#include "platform/VirtualClock.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace korvel::test {

using Bytes = std::vector<std::uint8_t>;

struct PipeCall {
    int handle = -1;
    Bytes bytes;           // what was written, or what the read delivered
    std::size_t size = 0;  // the size asked for
    std::uint32_t timeoutMs = 0;
    std::uint64_t at = 0;  // virtual time of the call
    bool whileWaitingGiven = false;
};

class FakePipeIo final : public PipeIo {
public:
    explicit FakePipeIo(const VirtualClock& clock) : clock_(clock) {}

    // The next read delivers these bytes, cut to the size asked.
    void QueueReply(Bytes bytes);
    // The next read delivers these bytes but reports `result` (-1 = failure).
    void QueueReadResult(long result, Bytes bytes = {});
    // The next write reports `result` instead of the full size.
    void QueueWriteResult(long result);

    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override;
    // With nothing queued, a read times out like a printer that never answers.
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override;
    void Close(int handle) override { closed.push_back(handle); }

    std::vector<PipeCall> writes;
    std::vector<PipeCall> reads;
    std::vector<int> closed;

private:
    struct ScriptedRead {
        Bytes bytes;
        std::optional<long> result;
    };

    const VirtualClock& clock_;
    std::deque<ScriptedRead> replies_;
    std::deque<long> writeResults_;
};

}  // namespace korvel::test
