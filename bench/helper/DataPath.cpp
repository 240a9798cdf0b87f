// Both senders get the same bytes, the same commands before them and the same
// pauses; only the sending itself is timed.
#include "DataPath.h"

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "package/FirmwarePackage.h"
#include "package/ImageStore.h"
#include "platform/ArgumentVector.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "ui/qt/QtToolkit.h"
#include "workflow/UpdateDialog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvel::bench {
namespace {

using Seconds = std::chrono::duration<double>;
using std::chrono::steady_clock;

// Passed both to WriteDataChunks and to the progress window's time base, so the tool's send and
// its bar share one limit of 180000 ms, three minutes.
constexpr std::uint32_t kSendLimitMs = 180000;
// Lets the printer take in what is still in flight before the next command,
// which may come on the other connection.
constexpr auto kSettle = std::chrono::milliseconds(300);
// A printer in download mode comes back after its restart; the harness starts
// the simulator with a short one.
constexpr int kReopenAttempts = 200;

// The bytes WriteDataChunks sends: whole blocks, then the last one padded with
// 1 to 64 zero bytes.
std::vector<std::uint8_t> SentBytes(const FirmwareImage& image)
{
    // Example, with a 4096-byte block and a 64-byte pad unit: 10000 bytes leave a rest of 1808;
    // 1808 / 64 + 1 = 29 units, 1856 bytes, so the vector grows to 8192 + 1856 = 10048, 48 zero
    // bytes added. A rest that is already a multiple of 64 still gains a full unit: a rest of 128
    // becomes 192.
    std::vector<std::uint8_t> bytes(image.data(), image.data() + image.length);
    const std::size_t rest = bytes.size() % protocol::kDataBlockSize;
    if (rest > 0) {
        bytes.resize(bytes.size() - rest + (rest / protocol::kDataPadUnit + 1) * protocol::kDataPadUnit, 0);
    }
    return bytes;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    // True only when a single write call takes the whole buffer; a short write or -1 counts as a
    // failure.
    return write(fd, data, size) == static_cast<ssize_t>(size);
}

// The raw writer's data command: the same bytes UsbChannel sends.
bool RawDataCommand(int fd, std::uint8_t commandCode, DataKind kind, std::size_t size)
{
    // Zero-filled, so any byte of the command past the four set here goes out as zero; only the
    // first `size` bytes are written.
    std::array<std::uint8_t, protocol::kStartDataSize> command{};
    command[0] = protocol::kEsc;
    command[1] = protocol::kModeFamily;
    command[2] = commandCode;
    command[3] = protocol::kDataKindLetters[static_cast<std::size_t>(kind)];
    if (!WriteAll(fd, command.data(), size)) {
        return false;
    }
    // The same protocol pause after each command that the tool's side keeps, so the two senders
    // differ only in the sending.
    std::this_thread::sleep_for(std::chrono::milliseconds(protocol::kDataCommandPauseMs));
    return true;
}

// One printer link held in download mode with two ways to write to it: the tool's UsbChannel
// driven through an UpdateDialog's transfer code, and a bulk pipe of its own written directly.
// Members are built in declaration order, so dialog_ and channel_ come after the toolkit, clock,
// pipes and library they refer to.
class DataPath {
public:
    DataPath() : dialog_({.toolkit = toolkit_, .clock = clock_, .vendorLibrary = library_, .pipes = pipes_})
    {
        if (!package_.LoadSettings()) {
            throw std::runtime_error("the built-in settings do not validate");
        }
        if (!library_.Bind()) {
            throw std::runtime_error("libPrnChan.so cannot be bound");
        }
        channel_.SetIds(package_.vendorIdText(), package_.productIdText());
        // As a download's channel: the windows are served while a transfer waits.
        channel_.SetWhileWaiting([this] { toolkit_.PumpMessages(); });
        // Entering download mode restarts the printer, so the first connection is closed and the
        // printer is waited for before any data command.
        if (!channel_.Open() || !channel_.EnterDownloadMode()) {
            throw std::runtime_error("no printer answers");
        }
        channel_.Close();
        int attempts = 0;
        // Polls every 50 ms; the 200th failed open throws, after 199 pauses, about ten seconds of
        // sleeping.
        while (!channel_.Open()) {
            if (++attempts == kReopenAttempts) {
                throw std::runtime_error("the printer did not come back in download mode");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Opened only after the channel is back, on the same library, so both senders reach the
        // restarted printer.
        rawFd_ = library_.UsbOpenBulk(protocol::kWritePipeName, 0);
        if (rawFd_ < 0) {
            throw std::runtime_error("the raw writer's pipe does not open");
        }
    }
    ~DataPath()
    {
        // Takes the printer out of download mode whether or not any send succeeded.
        channel_.LeaveDownloadMode();
        if (rawFd_ >= 0) {
            close(rawFd_);
        }
    }
    DataPath(const DataPath&) = delete;
    DataPath& operator=(const DataPath&) = delete;

    double SendByTool(int kind, const FirmwareImage& image, ProgressDialog& progress)
    {
        const DataKind code = kDataKinds[static_cast<std::size_t>(kind)].code;
        std::this_thread::sleep_for(kSettle);
        // Prepare and start go through the channel as a download sends them; only the chunk writes
        // below are timed.
        if (!channel_.PrepareData(code) || !channel_.StartData(code)) {
            throw std::runtime_error("a data command was not taken");
        }
        // Its address goes to WriteDataChunks; the value appears in the exception text only when
        // the send fails.
        int outcome = -1;
        const auto start = steady_clock::now();
        // Gets the unpadded image: the padding is left to WriteDataChunks, while SendRaw gets
        // bytes already padded by SentBytes.
        const bool sent = dialog_.dataTransfer().WriteDataChunks(channel_, image.data(), image.length, kSendLimitMs,
                                                                 &progress, &outcome);
        const Seconds taken = steady_clock::now() - start;
        if (!sent) {
            throw std::runtime_error("the tool's send failed, outcome " + std::to_string(outcome));
        }
        return taken.count();
    }

    double SendRaw(int kind, const std::vector<std::uint8_t>& bytes)
    {
        const DataKind dataKind = kDataKinds[static_cast<std::size_t>(kind)].code;
        std::this_thread::sleep_for(kSettle);
        if (!RawDataCommand(rawFd_, protocol::kPrepareDataCode, dataKind, protocol::kPrepareDataSize)
            || !RawDataCommand(rawFd_, protocol::kStartDataCode, dataKind, protocol::kStartDataSize)) {
            throw std::runtime_error("a raw data command was not taken");
        }
        const auto start = steady_clock::now();
        // Example: 10048 padded bytes go out as writes of 4096, 4096 and 1856 bytes.
        for (std::size_t offset = 0; offset < bytes.size(); offset += protocol::kDataBlockSize) {
            const std::size_t size = std::min(protocol::kDataBlockSize, bytes.size() - offset);
            if (!WriteAll(rawFd_, bytes.data() + offset, size)) {
                throw std::runtime_error("the raw send failed");
            }
        }
        const Seconds taken = steady_clock::now() - start;
        return taken.count();
    }

    QtToolkit& toolkit() { return toolkit_; }
    SystemClock& clock() { return clock_; }

private:
    QtToolkit toolkit_;
    SystemClock clock_;
    PosixPipeIo pipes_;
    VendorUsbLibrary library_;
    FirmwarePackage package_;
    UpdateDialog dialog_;
    UsbChannel channel_{library_, pipes_, clock_};
    int rawFd_ = -1;
};

std::string List(const std::vector<double>& values)
{
    std::ostringstream text;
    // Six significant digits: 1.23456789 is written 1.23457; an empty vector gives "[]".
    text.precision(6);
    for (std::size_t i = 0; i < values.size(); ++i) {
        text << (i > 0 ? ", " : "") << values[i];
    }
    return "[" + text.str() + "]";
}

}  // namespace

std::string MeasureDataPathJson(int trials)
{
    FirmwarePackage package;
    package.LoadSettings();
    ImageStore store(package);
    struct Kind {
        int index;
        FirmwareImage image;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Kind> kinds;
    std::size_t totalBytes = 0;
    // Only the kinds that set 1 carries are sent; their bytes are padded here, before the printer
    // is touched, so padding never counts in a timing.
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!package.carriesKind(1, kind)) {
            continue;
        }
        Kind entry{kind, {}, {}};
        if (!store.LoadImageResource(kind, entry.image)) {
            throw std::runtime_error("an embedded image is missing");
        }
        entry.bytes = SentBytes(entry.image);
        totalBytes += entry.bytes.size();
        kinds.push_back(std::move(entry));
    }

    // Built after every image is loaded, so a missing image throws before the printer is put into
    // download mode. The progress window is declared after it and so destroyed first; the printer
    // leaves download mode last.
    DataPath path;
    // The progress window of a download, as "Upgrade" shows it.
    ProgressDialog progress(path.toolkit(), path.clock(), str::kUpgrade);
    progress.Create();
    progress.SetRange(0, 100);
    progress.SetPos(0);
    // The bar's time base starts now and runs to the same send limit the tool's send is given.
    progress.SetTimeBase(path.clock().TickCount(), kSendLimitMs);

    std::vector<double> tool;
    std::vector<double> raw;
    // Each trial adds up the seconds of all kinds, so each array holds one total per trial.
    for (int trial = 0; trial < trials; ++trial) {
        double toolSeconds = 0;
        double rawSeconds = 0;
        for (const Kind& kind : kinds) {
            progress.SetMessageById(str::kLoadingDataBySlot[static_cast<std::size_t>(kind.index)]);
            // Alternating who goes first evens out a link that warms up or tires.
            if (trial % 2 == 0) {
                toolSeconds += path.SendByTool(kind.index, kind.image, progress);
                rawSeconds += path.SendRaw(kind.index, kind.bytes);
            } else {
                rawSeconds += path.SendRaw(kind.index, kind.bytes);
                toolSeconds += path.SendByTool(kind.index, kind.image, progress);
            }
        }
        tool.push_back(toolSeconds);
        raw.push_back(rawSeconds);
    }
    std::ostringstream json;
    // Gives, for example, {"bytes": 10048, "tool_s": [1.2, 1.3], "raw_s": [1.1, 1.2]}, bytes
    // counting the padded bytes sent.
    json << "{\"bytes\": " << totalBytes << ", \"tool_s\": " << List(tool) << ", \"raw_s\": " << List(raw) << "}";
    return json.str();
}

}  // namespace korvel::bench
