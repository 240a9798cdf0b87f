#include "cli/printers/PrinterListing.h"

#include "cli/printers/PrinterLine.h"
#include "cli/results/RunResult.h"
#include "cli/views/SafeText.h"
#include "link/PrinterUsbIds.h"
#include "link/VendorUsbLibrary.h"
#include "ui/TranslateNoop.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace korvel::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kProgram = "korvel-update-cli";

// A library that describes a device at every index would otherwise list for
// ever; as for the channel's count, no host has this many printers.
constexpr int kMaxListedPrinters = 256;
// Enough for a description with a long problem sentence at the first call.
constexpr std::size_t kFirstBufferSize = 1024;
// A description this large describes no printer; the library is wrong.
constexpr std::size_t kMaxDescriptionSize = std::size_t{1} << 20;
// The contract needs one call more for a long description; a device that
// changes between the calls may need another.
constexpr int kMaxCallsPerPrinter = 4;
// How much of an unreadable description an error shows.
constexpr std::size_t kShownTextLength = 200;

std::string Safe(const std::string& text)
{
    return TerminalSafe(OneLine(text));
}

// As the channel reads the settings: strtol's rules, the low 16 bits.
std::uint16_t ParseHexId(const std::string& text)
{
    return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, 16));
}

struct Description {
    // False: the library has no device at this index.
    bool exists = false;
    std::string text;
    // Not empty when the text could not be had.
    std::string error;
};

Description ReadDescription(PrnChanDescribeFn describe, int index)
{
    std::vector<char> buffer(kFirstBufferSize);
    for (int call = 0; call < kMaxCallsPerPrinter; ++call) {
        const int length = describe(index, buffer.data(), static_cast<unsigned int>(buffer.size()));
        // Any negative length ends the list, as any negative handle is closed.
        if (length < 0) {
            return {};
        }
        const auto needed = static_cast<std::size_t>(length);
        if (needed < buffer.size()) {
            return {.exists = true, .text = std::string(buffer.data(), needed), .error = {}};
        }
        if (needed >= kMaxDescriptionSize) {
            return {.exists = true,
                    .text = {},
                    .error = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "the library asks for %1 bytes"),
                                       std::to_string(needed))};
        }
        buffer.assign(needed + 1, '\0');
    }
    return {.exists = true,
            .text = {},
            .error =
                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "the library asked for a larger buffer at every call"))};
}

std::string OtherDevicesText(const std::optional<int>& others, const std::string& devicesDir)
{
    if (!others) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "the system shows no USB devices (%1 cannot be read)"),
                         Safe(devicesDir));
    }
    if (*others == 0) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "the system shows no other USB device"));
    }
    return ShownLine(
        *others == 1 ? KORVEL_TRANSLATE_NOOP("CommandLine", "the system shows %1 other USB device (hubs included)")
                     : KORVEL_TRANSLATE_NOOP("CommandLine", "the system shows %1 other USB devices (hubs included)"),
        std::to_string(*others));
}

}  // namespace

int ListPrinters(const VendorUsbLibrary& library, const ListingRequest& request, std::ostream& out, std::ostream& err)
{
    const std::string libraryFile = Safe(request.libraryFile);
    if (library.Describe == nullptr) {
        err << kProgram << ": "
            << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "%1 cannot describe printers: it does not export PrnChanDescribe. "
                                               "--list needs a vendor library that does, such as the one installed "
                                               "with this tool."),
                         libraryFile)
            << "\n";
        return ExitStatus(RunResult::Failed);
    }

    const std::uint16_t vendorId = ParseHexId(request.vendorIdText);
    const std::uint16_t productId = ParseHexId(request.productIdText);
    const std::string ids =
        std::string(protocol::UsbIdText(vendorId).data()) + ":" + protocol::UsbIdText(productId).data();
    // The same selection as before the channel's count and open.
    const bool selected = library.SetVenderID != nullptr && library.SetVenderID(vendorId) != 0;
    if (!selected) {
        err << kProgram << ": "
            << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 refused the vendor id %2."),
                         {libraryFile, protocol::UsbIdText(vendorId).data()})
            << "\n";
    } else if (library.SetProductID != nullptr) {
        const unsigned short productIds[1] = {productId};
        library.SetProductID(productIds, 1);
    }

    int listed = 0;
    int unreadable = 0;
    for (int index = 0; selected && index < kMaxListedPrinters; ++index) {
        const Description description = ReadDescription(library.Describe, index);
        if (!description.exists) {
            break;
        }
        // The library's text is outside input: it is checked, never trusted.
        const json object =
            description.error.empty() ? json::parse(description.text, nullptr, false) : json(json::value_t::discarded);
        if (!object.is_object()) {
            const std::string why =
                description.error.empty()
                    ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "its description is not a JSON object: %1"),
                                Safe(description.text.substr(0, kShownTextLength)))
                    : description.error;
            err << kProgram << ": "
                << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "printer %1: skipped, %2"),
                             {std::to_string(index), why})
                << "\n";
            ++unreadable;
            continue;
        }
        out << (request.asJson ? object.dump(-1, ' ', false, json::error_handler_t::replace) : PrinterLineText(object))
            << '\n'
            << std::flush;
        ++listed;
    }
    if (listed > 0) {
        return 0;
    }
    if (unreadable > 0) {
        return ExitStatus(RunResult::Failed);
    }

    const std::string others =
        OtherDevicesText(CountOtherUsbDevices(request.usbDevicesDir, vendorId, productId), request.usbDevicesDir);
    const std::string none =
        (request.printerChoice.empty()
             ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "No KORVEL QL-7 printer (%1) found through %2; %3."),
                         {ids, libraryFile, others})
             : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "No KORVEL QL-7 printer (%1) at %2 (KORVEL_PRINTER) found through %3; "
                                               "%4."),
                         {ids, Safe(request.printerChoice), libraryFile, others}))
        + "\n";
    // With --json, standard output carries printers only; the status says none.
    (request.asJson ? err : out) << none << std::flush;
    return ExitStatus(RunResult::NoPrinter);
}

}  // namespace korvel::cli
