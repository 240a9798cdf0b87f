// The tool's pipes, with a way to wait until everything written has left the
// write pipes' send queues, that is until the printer has taken it. On virtual
// time the tool's waits cost nothing, so a test waits for this before time may
// pass, as real time would have passed on the wire.
#pragma once

#include "platform/PipeIo.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace korvel::testing {

class DeliveredPipeIo final : public PipeIo {
public:
    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            writeHandles_.insert(handle);
        }
        return pipes_.Write(handle, data, size, timeoutMs, whileWaiting);
    }
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override
    {
        return pipes_.Read(handle, buffer, size, timeoutMs, whileWaiting);
    }
    // The tool may close a pipe right after its last write and then wait: the
    // printer must have taken that write before the wait lets time pass.
    void Close(int handle) override
    {
        WaitUntilDelivered();
        {
            std::lock_guard<std::mutex> guard(lock_);
            writeHandles_.erase(handle);
        }
        pipes_.Close(handle);
    }

    // A printer that takes nothing keeps its queue; the wait ends at the limit.
    void WaitUntilDelivered(std::chrono::milliseconds limit = std::chrono::milliseconds(2000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Queued() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    bool Queued()
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const int handle : writeHandles_) {
            int queued = 0;
            if (ioctl(handle, SIOCOUTQ, &queued) == 0 && queued > 0) {
                return true;
            }
        }
        return false;
    }

    PosixPipeIo pipes_;
    std::mutex lock_;
    std::set<int> writeHandles_;
};

}  // namespace korvel::testing
