// Transfers on the printer's pipes: one call is one transfer, and every call is
// bounded in time so that a printer that stops answering cannot freeze the tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace korvel {

// A transfer that has to wait for the printer waits in slices of at most this
// long, and calls its WhileWaiting after each slice.
inline constexpr std::uint32_t kTransferSliceMs = 100;

// Lets the caller keep its windows answering while a transfer waits. It must not
// start another transfer. An empty function does nothing.
using WhileWaiting = std::function<void()>;

class PipeIo {
public:
    virtual ~PipeIo() = default;

    // Returns the number of bytes moved, or -1 when the transfer failed or did
    // not complete within timeoutMs.
    virtual long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                       const WhileWaiting& whileWaiting) = 0;
    virtual long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                      const WhileWaiting& whileWaiting) = 0;
    virtual void Close(int handle) = 0;
};

// write(2), read(2) and close(2) on file descriptors, each transfer waited for
// with poll(2) so that it ends at its time limit.
class PosixPipeIo final : public PipeIo {
public:
    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override;
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override;
    void Close(int handle) override;
};

}  // namespace korvel
