// The reply decoders on any bytes: the version reply, the state reply and the
// identity reply, read through the channel as the tool reads them. A failed read
// leaves the caller's values alone, and every decoded text is escaped into
// printable ASCII before it could reach a log.
#include "FuzzCheck.h"
#include "ReplayedReplies.h"
#include "link/IdentityQuery.h"
#include "link/UsbChannel.h"
#include "platform/VirtualClock.h"
#include "ui/EscapedText.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvel::fuzz {
namespace {

bool IsPrintable(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool IsLowerHexByte(const std::string& text)
{
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) != 0 || (c >= 'a' && c <= 'f');
           });
}

void ReadVersionsOnce(UsbChannel& channel)
{
    PrinterVersions versions;
    versions.data[0].checksum = 0x12345;  // no reply can carry this
    if (!channel.ReadVersions(versions)) {
        Require(versions.data[0].checksum == 0x12345 || versions.data[0].checksum == 0,
                "a failed version read left half-decoded values");
        return;
    }
    for (const DataVersion& version : versions.data) {
        Require(version.Text().size() <= 6, "a version text longer than its field");
        Require(version.checksum <= 0xFFFF, "a checksum wider than 16 bits");
        Require(IsPrintable(EscapedText(version.Text())), "an escaped version is not printable");
    }
}

void QueryIdentityOnce(UsbChannel& channel)
{
    PrinterIdentity identity;
    identity.unitNumber = "caller";
    IdentityQuery query;
    if (!query.QueryPrinterIdentity(channel, identity)) {
        Require(identity.unitNumber == "caller" && identity.modelCode.empty(), "a failed query filled fields");
        return;
    }
    Require(IsLowerHexByte(identity.modelCode), "the model code is not two lower-case hex digits");
    Require(identity.errorCode >= 0 && identity.errorCode <= 0xFFFF, "an error code beyond 16 bits");
    Require(identity.printingFlag >= 0 && identity.printingFlag <= 0xFF, "a printing flag beyond one byte");
    Require(identity.unitNumber.size() <= 6 && identity.unitNumber.find('\0') == std::string::npos,
            "a unit number longer than its field");
    Require(IsPrintable(EscapedText(identity.unitNumber)), "an escaped unit number is not printable");
    Require(IsPrintable(EscapedText(std::string(1, identity.typeLetter))), "an escaped type letter is not printable");
}

}  // namespace
}  // namespace korvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvel;
    VirtualClock clock;
    fuzz::ReplayedReplies replies(data, size);
    VendorUsbLibrary library;
    fuzz::BindOnePrinter(library);
    UsbChannel channel(library, replies, clock);
    channel.SetIds("1F0C", "52A7");
    fuzz::Require(channel.Open(), "the channel did not open");

    // The order of the printer check: identity, versions; then as after a download.
    fuzz::QueryIdentityOnce(channel);
    fuzz::ReadVersionsOnce(channel);
    fuzz::QueryIdentityOnce(channel);
    fuzz::ReadVersionsOnce(channel);
    return 0;
}
