// The printer's side of a channel, replayed from fuzz input: every write is
// taken whole, and every read delivers the next reply of the input. A reply is
// a length byte and that many bytes; a read takes at most the size it asks for
// and less when the input runs out, so short and empty replies happen too.
#pragma once

#include "link/PrinterProtocol.h"
#include "link/VendorUsbLibrary.h"
#include "platform/PipeIo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvel::fuzz {

class ReplayedReplies final : public PipeIo {
public:
    ReplayedReplies(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    long Write(int, const void*, std::size_t size, std::uint32_t, const WhileWaiting&) override
    {
        return static_cast<long>(size);
    }

    long Read(int, void* buffer, std::size_t size, std::uint32_t, const WhileWaiting&) override
    {
        if (offset_ >= size_) {
            return -1;  // the printer never answers: the read times out
        }
        const std::size_t declared = data_[offset_++];
        const std::size_t available = std::min(declared, size_ - offset_);
        const std::size_t delivered = std::min(available, size);
        std::memcpy(buffer, data_ + offset_, delivered);
        offset_ += available;  // the rest of a longer transfer is lost
        return static_cast<long>(delivered);
    }

    void Close(int) override {}

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Entry points of a library that finds one printer with two pipes.
inline void BindOnePrinter(VendorUsbLibrary& library)
{
    library.SetVenderID = [](unsigned short) { return 1; };
    library.SetProductID = [](const unsigned short*, int) { return 1; };
    library.UsbOpenCont = [](int index, int) { return index == 0 ? 3 : -1; };
    library.UsbOpenBulk = [](const char* name, int index) {
        return index == 0 ? (std::strcmp(name, protocol::kWritePipeName) == 0 ? 4 : 5) : -1;
    };
}

}  // namespace korvel::fuzz
