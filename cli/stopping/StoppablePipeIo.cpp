/*
 * Forwards Write and Read to the wrapped pipes unless SafeStop hands out its stop; that call
 * returns -1 without touching the pipe, as a broken transfer would. Close always goes through.
 */
#include "cli/stopping/StoppablePipeIo.h"

#include "cli/stopping/SafeStop.h"
#include "platform/LogOutput.h"

namespace korvel::cli {

bool StoppablePipeIo::Stopped()
{
    // True for at most one transfer per stop; later transfers are forwarded.
    if (!guard_.TakeStop()) {
        return false;
    }
    WriteLogLine("interrupt: transfer failed on the user's request");
    return true;
}

long StoppablePipeIo::Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                            const WhileWaiting& whileWaiting)
{
    return Stopped() ? -1 : pipes_.Write(handle, data, size, timeoutMs, whileWaiting);
}

long StoppablePipeIo::Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                           const WhileWaiting& whileWaiting)
{
    return Stopped() ? -1 : pipes_.Read(handle, buffer, size, timeoutMs, whileWaiting);
}

}  // namespace korvel::cli
