// The printer's pipes with a way to stop: once the user asks for a stop, the
// next transfer fails as a broken one would, and the workflow's own failure
// path switches the printer back.
#pragma once

#include "platform/PipeIo.h"

namespace korvel::cli {

class SafeStop;

class StoppablePipeIo final : public PipeIo {
public:
    StoppablePipeIo(PipeIo& pipes, SafeStop& guard) : pipes_(pipes), guard_(guard) {}

    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override;
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override;
    void Close(int handle) override { pipes_.Close(handle); }

private:
    bool Stopped();

    PipeIo& pipes_;
    SafeStop& guard_;
};

}  // namespace korvel::cli
