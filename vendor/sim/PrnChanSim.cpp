// The simulated printer's vendor library: each open connects to the simulator
// daemon's socket and asks for one pipe of one printer; the connected socket is
// the handle. SOCK_SEQPACKET keeps USB's shape: one write(2) is one transfer, one
// read(2) returns at most one reply. The selected ids are the library's own
// state, as in any vendor library with this interface.
#include "korvel/PrnChan.h"

#include "link/PrinterProtocol.h"
#include "sim/wire/SimClient.h"
#include "sim/wire/SocketPath.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using korvel::sim::wire::Request;
using korvel::sim::wire::RequestType;

// Room for about three data blocks in flight, so that a printer that stops
// reading, or a slow link, holds the host back soon, as a USB endpoint would.
constexpr int kWritePipeSendBuffer = 8192;

struct Selection {
    std::mutex lock;
    unsigned short vendorId = 0;
    std::vector<std::uint16_t> productIds;
};

Selection& selection()
{
    static Selection instance;
    return instance;
}

int Open(RequestType type, const std::string& pipeName, int deviceIndex)
{
    Request request;
    request.type = type;
    request.deviceIndex = deviceIndex;
    request.pipeName = pipeName;
    {
        std::lock_guard<std::mutex> guard(selection().lock);
        request.vendorId = selection().vendorId;
        request.productIds = selection().productIds;
    }
    // The path is looked up at every open, so a test may point it elsewhere.
    korvel::sim::ClientExchange exchange = korvel::sim::SendRequest(korvel::sim::DefaultSocketPath(), request);
    if (!exchange.reply || !exchange.reply->ok) {
        return -1;
    }
    if (pipeName == korvel::protocol::kWritePipeName) {
        const int size = kWritePipeSendBuffer;
        setsockopt(exchange.connection.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    return exchange.connection.Release();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int SetVenderID(unsigned short vendorId)
{
    std::lock_guard<std::mutex> guard(selection().lock);
    selection().vendorId = vendorId;
    return 1;
}

__attribute__((visibility("default"))) int SetProductID(const unsigned short* productIds, int count)
{
    std::lock_guard<std::mutex> guard(selection().lock);
    selection().productIds.clear();
    if (productIds == nullptr || count <= 0) {
        return 0;
    }
    const auto kept =
        static_cast<std::size_t>(std::min<int>(count, static_cast<int>(korvel::sim::wire::kMaxProductIds)));
    selection().productIds.assign(productIds, productIds + kept);
    return 1;
}

__attribute__((visibility("default"))) int UsbOpenCont(int deviceIndex, int /*reserved*/)
{
    return Open(RequestType::OpenControl, {}, deviceIndex);
}

__attribute__((visibility("default"))) int UsbOpenBulk(const char* pipeName, int deviceIndex)
{
    if (pipeName == nullptr || std::strlen(pipeName) > korvel::sim::wire::kMaxPipeName) {
        return -1;
    }
    return Open(RequestType::OpenBulk, pipeName, deviceIndex);
}

__attribute__((visibility("default"))) int UsbDeviceIoControl(int, unsigned int, const void*, unsigned int, void*,
                                                              unsigned int, unsigned int*)
{
    return 0;
}

}  // extern "C"
