#include "platform/PipeIo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace korvel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The descriptor is switched to non-blocking so that a transfer which cannot
// complete at once is waited for by poll(2), which has a deadline.
bool MakeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1) {
        return false;
    }
    return (flags & O_NONBLOCK) != 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

template <typename Transfer>
long TransferWithDeadline(int fd, short events, std::uint32_t timeoutMs, const WhileWaiting& whileWaiting,
                          Transfer transfer)
{
    if (fd < 0 || !MakeNonBlocking(fd)) {
        return -1;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const ssize_t moved = transfer();
        if (moved >= 0) {
            return static_cast<long>(moved);
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        }
        // Rounded up: a transfer is given at least its whole time limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) {
            return -1;
        }
        const auto slice = std::min<std::chrono::milliseconds::rep>(left.count(), kTransferSliceMs);
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(slice));
        if (ready < 0 && errno != EINTR) {
            return -1;
        }
        if (ready == 0) {
            if (whileWaiting) {
                whileWaiting();
            }
            if (slice == left.count()) {
                return -1;
            }
        }
    }
}

}  // namespace

long PosixPipeIo::Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                        const WhileWaiting& whileWaiting)
{
    return TransferWithDeadline(handle, POLLOUT, timeoutMs, whileWaiting,
                                [&] { return write(handle, data, size); });
}

long PosixPipeIo::Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                       const WhileWaiting& whileWaiting)
{
    return TransferWithDeadline(handle, POLLIN, timeoutMs, whileWaiting,
                                [&] { return read(handle, buffer, size); });
}

void PosixPipeIo::Close(int handle)
{
    if (handle >= 0) {
        close(handle);
    }
}

}  // namespace korvel
