// Scripted pipe transfers for the link tests.
#include "tests/link/FakePipeIo.h"

#include <algorithm>
#include <cstring>

namespace korvel::test {

void FakePipeIo::QueueReply(Bytes bytes)
{
    // No result is scripted, so the read reports the number of bytes it delivered.
    replies_.push_back({std::move(bytes), std::nullopt});
}

void FakePipeIo::QueueReadResult(long result, Bytes bytes)
{
    replies_.push_back({std::move(bytes), result});
}

void FakePipeIo::QueueWriteResult(long result)
{
    writeResults_.push_back(result);
}

long FakePipeIo::Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                       const WhileWaiting& whileWaiting)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    // Every write is recorded with its bytes and virtual time; only whether a waiting callback was
    // passed is kept, and it is never called.
    writes.push_back(
        {handle, Bytes(first, first + size), size, timeoutMs, clock_.Elapsed(), static_cast<bool>(whileWaiting)});
    // Unless a result is queued, a write reports its full size.
    if (writeResults_.empty()) {
        return static_cast<long>(size);
    }
    const long result = writeResults_.front();
    writeResults_.pop_front();
    return result;
}

long FakePipeIo::Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                      const WhileWaiting& whileWaiting)
{
    PipeCall call{handle, {}, size, timeoutMs, clock_.Elapsed(), static_cast<bool>(whileWaiting)};
    // With nothing queued the read is still recorded, with no bytes, and fails like a timeout.
    if (replies_.empty()) {
        reads.push_back(call);
        return -1;
    }
    ScriptedRead reply = std::move(replies_.front());
    replies_.pop_front();
    // Cut to the size asked: a queued 10 bytes read with size 4 delivers the first 4, and the
    // other 6 are dropped, not kept for the next read.
    const std::size_t delivered = std::min(size, reply.bytes.size());
    if (delivered > 0) {
        std::memcpy(buffer, reply.bytes.data(), delivered);
    }
    call.bytes.assign(reply.bytes.begin(), reply.bytes.begin() + static_cast<std::ptrdiff_t>(delivered));
    reads.push_back(call);
    // A scripted result replaces the delivered count, so a read can deliver bytes yet report
    // failure.
    return reply.result.value_or(static_cast<long>(delivered));
}

}  // namespace korvel::test
