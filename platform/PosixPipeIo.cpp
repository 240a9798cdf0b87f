#include "platform/PipeIo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace korvel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// What is left of a transfer's time, rounded up: a transfer is given at least
// its whole time limit.
long MillisecondsLeft(SteadyClock::time_point deadline)
{
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count());
}

long NextSlice(long left)
{
    return std::min<long>(left, kTransferSliceMs);
}

bool SetNonBlocking(int fd, bool nonBlocking)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1) {
        return false;
    }
    const int wanted = nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return wanted == flags || fcntl(fd, F_SETFL, wanted) != -1;
}

// The descriptor is switched to non-blocking so that a transfer which cannot
// complete at once is waited for by poll(2), which has a deadline.
template <typename Transfer>
long TransferWithDeadline(int fd, short events, SteadyClock::time_point deadline, const WhileWaiting& whileWaiting,
                          Transfer transfer)
{
    if (fd < 0 || !SetNonBlocking(fd, true)) {
        return -1;
    }
    for (;;) {
        const ssize_t moved = transfer();
        if (moved >= 0) {
            return static_cast<long>(moved);
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        }
        const long left = MillisecondsLeft(deadline);
        if (left <= 0) {
            return -1;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(NextSlice(left)));
        if (ready < 0 && errno != EINTR) {
            return -1;
        }
        if (ready == 0 && whileWaiting) {
            whileWaiting();
        }
    }
}

// A socket takes a write as soon as there is room for it, but poll(2) reports
// room only once the socket has drained to a quarter of its buffer: a writer
// that waits in poll keeps fewer transfers in flight than a plain write(2)
// would. So a socket write that has to wait blocks in send(2) instead, in
// slices that SO_SNDTIMEO ends.
long SendWaiting(int fd, const void* data, std::size_t size, SteadyClock::time_point deadline,
                 const WhileWaiting& whileWaiting)
{
    if (!SetNonBlocking(fd, false)) {
        return -1;
    }
    for (;;) {
        const long left = MillisecondsLeft(deadline);
        if (left <= 0) {
            return -1;
        }
        const long slice = NextSlice(left);
        const timeval limit{slice / 1000, (slice % 1000) * 1000};
        if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
            return -1;
        }
        const ssize_t moved = send(fd, data, size, MSG_NOSIGNAL);
        if (moved >= 0) {
            return static_cast<long>(moved);
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        }
        // The socket's timer counts in clock ticks and may end a slice early;
        // the deadline above decides when the transfer has had its time.
        if (errno != EINTR && whileWaiting) {
            whileWaiting();
        }
    }
}

}  // namespace

long PosixPipeIo::Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                        const WhileWaiting& whileWaiting)
{
    if (handle < 0) {
        return -1;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const ssize_t moved = send(handle, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (moved >= 0) {
        return static_cast<long>(moved);
    }
    if (errno == ENOTSOCK) {
        return TransferWithDeadline(handle, POLLOUT, deadline, whileWaiting, [&] { return write(handle, data, size); });
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return -1;
    }
    return SendWaiting(handle, data, size, deadline, whileWaiting);
}

long PosixPipeIo::Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                       const WhileWaiting& whileWaiting)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    return TransferWithDeadline(handle, POLLIN, deadline, whileWaiting, [&] { return read(handle, buffer, size); });
}

void PosixPipeIo::Close(int handle)
{
    if (handle >= 0) {
        close(handle);
    }
}

}  // namespace korvel
