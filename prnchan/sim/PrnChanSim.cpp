// The simulated printer's vendor library: each open connects to the simulator
// daemon's socket and asks for one pipe of one printer; the connected socket is
// the handle. SOCK_SEQPACKET keeps USB's shape: one write(2) is one transfer, one
// read(2) returns at most one reply. The selected ids are the library's own
// state, as in any vendor library with this interface. KORVEL_PRINTER and the
// socket's path are read at every call, so a test may change them.
#include "korvel/PrnChan.h"

#include "link/PrinterProtocol.h"
#include "sim/wire/SimClient.h"
#include "sim/wire/SocketPath.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

namespace wire = korvel::sim::wire;
using wire::Request;
using wire::RequestType;

// Room for about three data blocks in flight, so that a printer that stops
// reading, or a slow link, holds the host back soon, as a USB endpoint would.
// Larger than the USB library's: the daemon takes each block off the socket as
// its link starts on it, so this queue holds only the blocks waiting behind.
constexpr int kSimWritePipeSendBuffer = 8192;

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

// An empty variable chooses nothing, like an unset one. A location too long
// for the wire is not encoded, so it matches no printer.
std::optional<std::string> ChosenLocation()
{
    const char* value = std::getenv(PRNCHAN_PRINTER_VARIABLE);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

Request Selected(RequestType type, int deviceIndex)
{
    Request request;
    request.type = type;
    request.deviceIndex = deviceIndex;
    request.location = ChosenLocation();
    std::lock_guard<std::mutex> guard(selection().lock);
    request.vendorId = selection().vendorId;
    request.productIds = selection().productIds;
    return request;
}

int Open(RequestType type, const std::string& pipeName, int deviceIndex)
{
    Request request = Selected(type, deviceIndex);
    request.pipeName = pipeName;
    korvel::sim::ClientExchange exchange = korvel::sim::SendRequest(korvel::sim::DefaultSocketPath(), request);
    if (!exchange.reply || !exchange.reply->ok) {
        return -1;
    }
    if (pipeName == korvel::protocol::kWritePipeName) {
        const int size = kSimWritePipeSendBuffer;
        setsockopt(exchange.connection.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    return exchange.connection.Release();
}

std::string HexId(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

// The daemon is another process: its answer describes a printer only when it
// is well formed and is the printer that was asked for.
std::optional<wire::PrinterFacts> AskFacts(const Request& request, const std::string& socketPath)
{
    const korvel::sim::ClientExchange exchange = korvel::sim::SendRequest(socketPath, request);
    if (!exchange.reply || !exchange.reply->ok) {
        return std::nullopt;
    }
    auto facts = wire::DecodePrinterFacts(exchange.reply->text);
    const bool asked =
        facts && facts->vendorId == request.vendorId
        && std::find(request.productIds.begin(), request.productIds.end(), facts->productId) != request.productIds.end()
        && (!request.location || *request.location == wire::PrinterLocation(facts->number));
    return asked ? facts : std::nullopt;
}

std::string DescriptionOf(const wire::PrinterFacts& facts, const std::string& socketPath)
{
    nlohmann::ordered_json object;
    object["location"] = wire::PrinterLocation(facts.number);
    object["vid"] = HexId(facts.vendorId);
    object["pid"] = HexId(facts.productId);
    // A printer the daemon numbers is on its bus and opens for this user: the
    // socket lets no one else in.
    object["can_open"] = true;
    object["problem"] = nullptr;
    object["socket"] = socketPath;
    object["mode"] = facts.downloadMode ? "download" : "normal";
    object["faults"] = facts.faults;
    // The path is the user's own and need not be UTF-8.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int Describe(int deviceIndex, char* buffer, unsigned int size)
{
    if (deviceIndex < 0) {
        return -1;
    }
    const std::string socketPath = korvel::sim::DefaultSocketPath();
    const auto facts = AskFacts(Selected(RequestType::Describe, deviceIndex), socketPath);
    if (!facts) {
        return -1;
    }
    const std::string text = DescriptionOf(*facts, socketPath);
    if (buffer == nullptr || text.size() >= size) {
        return static_cast<int>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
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

__attribute__((visibility("default"))) int PrnChanDescribe(int deviceIndex, char* buffer, unsigned int size)
{
    // Nothing may leave a C entry point by exception; running out of memory
    // leaves the device undescribed.
    try {
        return Describe(deviceIndex, buffer, size);
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
