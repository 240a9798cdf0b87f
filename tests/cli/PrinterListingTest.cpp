// korvel-update-cli --list over a library's entry points: what it asks of
// PrnChanDescribe, and what it makes of the answers, good or bad.
#include "cli/printers/PrinterListing.h"

#include "link/VendorUsbLibrary.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace korvel::cli {
namespace {

// The library's side. The entry points are plain C functions, so they reach
// the running test's state through this one pointer.
struct FakeLibrary {
    // Describe returns the text at the requested index. Past the end of the list it returns -1,
    // which ends the listing.
    std::vector<std::string> descriptions;
    // Describes descriptions[0] at every index.
    bool endless = false;
    // When set, the length returned for an index and size; nothing is written.
    std::function<int(int index, unsigned int size)> lengthFor;
    // Makes FakeSetVenderID return 0, which the listing takes as a refusal.
    bool refuseVendor = false;
    // The two ids as the listing passed them, after parsing the texts "1F0C" and "52A7".
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    std::vector<std::pair<int, unsigned int>> calls;  // index, size
};
// Set by the fixture's constructor and cleared by its destructor. The fake entry points
// dereference it, so they may be called only while a fixture exists.
FakeLibrary* fake = nullptr;

// Records the id, then returns 1 to accept it or 0 to refuse it when refuseVendor is set.
int FakeSetVenderID(unsigned short vendorId)
{
    fake->vendorId = vendorId;
    return fake->refuseVendor ? 0 : 1;
}

// Keeps only the first id in the list, or 0 for an empty list.
int FakeSetProductID(const unsigned short* productIds, int count)
{
    fake->productId = count > 0 ? productIds[0] : 0;
    return 1;
}

// Copies the text and its terminator only when text.size() < size, so a buffer exactly as long as
// the text gets nothing. It always returns the text length, which tells the caller how large a
// buffer to retry with. For example, a 6000-byte text needs a size of 6001.
int FakeDescribe(int deviceIndex, char* buffer, unsigned int size)
{
    fake->calls.emplace_back(deviceIndex, size);
    // With lengthFor set, nothing is written and its result is returned unchanged, so a test can
    // report any length or any negative number.
    if (fake->lengthFor) {
        return fake->lengthFor(deviceIndex, size);
    }
    const auto index = static_cast<std::size_t>(deviceIndex);
    // A negative index, or an index past the list, gives -1. In endless mode no index is ever past
    // the end.
    if (deviceIndex < 0 || (!fake->endless && index >= fake->descriptions.size())) {
        return -1;
    }
    const std::string& text = fake->descriptions[fake->endless ? 0 : index];
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
    return static_cast<int>(text.size());
}

// The tests expect this path to appear only inside messages, because the entry points are fakes
// installed directly.
constexpr const char* kLibraryFile = "/opt/korvel/lib/korvel/libPrnChan.so";

// With no problem given, can_open is true and problem is null. Otherwise can_open is false and
// problem holds the text.
std::string UsbPrinter(const std::string& location, const std::string& problem = "")
{
    nlohmann::ordered_json object = {
        {"location", location}, {"vid", "1F0C"}, {"pid", "52A7"}, {"can_open", problem.empty()}};
    object["problem"] = problem.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(problem);
    return object.dump();
}

class PrinterListing : public ::testing::Test {
public:
    // Points the global fake at this fixture's library and installs the three fake entry points in
    // the VendorUsbLibrary.
    PrinterListing()
    {
        fake = &library;
        vendorLibrary.SetVenderID = &FakeSetVenderID;
        vendorLibrary.SetProductID = &FakeSetProductID;
        vendorLibrary.Describe = &FakeDescribe;
    }

    // Clears the global pointer together with the fixture, then removes the temporary device
    // folder without throwing.
    ~PrinterListing() override
    {
        fake = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(sysfs, ignored);
    }

    // Resets both streams, then lists with the ids given as text, the current printerChoice, and
    // the temporary folder standing in for sysfs. Returns the exit status.
    int List(bool asJson = false)
    {
        out.str("");
        err.str("");
        return ListPrinters(vendorLibrary,
                            {.libraryFile = kLibraryFile,
                             .vendorIdText = "1F0C",
                             .productIdText = "52A7",
                             .printerChoice = printerChoice,
                             .usbDevicesDir = sysfs,
                             .asJson = asJson},
                            out, err);
    }

    // A device folder as sysfs lists it.
    void AddUsbDevice(const std::string& name, const char* vendor, const char* product)
    {
        // Writes idVendor and idProduct with a trailing newline each. When no printer is found,
        // the listing counts these device folders.
        std::filesystem::create_directory(sysfs + "/" + name);
        std::ofstream(sysfs + "/" + name + "/idVendor") << vendor << "\n";
        std::ofstream(sysfs + "/" + name + "/idProduct") << product << "\n";
    }

    FakeLibrary library;
    VendorUsbLibrary vendorLibrary;
    const std::string sysfs = korvel::testing::MakeTemporaryFolder("korvel-list");
    std::string printerChoice;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PrinterListing, EveryPrinterTheLibraryDescribesIsALine)
{
    // Longer than any first buffer: the library asks for more, and gets it.
    const std::string longProblem = "Permission denied. " + std::string(5000, 'x');
    // The second description is over 5000 bytes, so the first call only reports its length and the
    // listing has to call again with more room.
    library.descriptions = {UsbPrinter("usb:1-3.2"), UsbPrinter("usb:1-4", longProblem)};

    EXPECT_EQ(List(), 0);
    // The id texts reach the library as numbers.
    EXPECT_EQ(library.vendorId, 0x1F0C);
    EXPECT_EQ(library.productId, 0x52A7);
    EXPECT_EQ(out.str(),
              "usb:1-3.2  1F0C:52A7  can be opened\nusb:1-4  1F0C:52A7  cannot be opened: " + longProblem + "\n");
    EXPECT_EQ(err.str(), "");
    // The retry must offer exactly the length plus one for the terminator, the smallest size at
    // which the fake copies.
    const std::pair<int, unsigned int> retry{1, static_cast<unsigned int>(library.descriptions[1].size() + 1)};
    EXPECT_NE(std::find(library.calls.begin(), library.calls.end(), retry), library.calls.end());
    // The last call is for index 2, where -1 ends the list.
    EXPECT_EQ(library.calls.back().first, 2);
}

TEST_F(PrinterListing, JsonLinesAreTheLibrarysObjectsInItsOwnOrder)
{
    // In JSON mode each object is written back compact, keeping the library's key order instead of
    // sorting it.
    library.descriptions = {R"({ "location" : "sim:0", "vid":"1F0C", "pid":"52A7", "can_open":true,
                                 "problem":null, "zeta":{"b":1,"a":[true, null]}, "alpha":"\u001b" })"};
    EXPECT_EQ(List(true), 0);
    EXPECT_EQ(out.str(), R"({"location":"sim:0","vid":"1F0C","pid":"52A7","can_open":true,"problem":null,)"
                         R"("zeta":{"b":1,"a":[true,null]},"alpha":"\u001b"})"
                         "\n");
}

TEST_F(PrinterListing, DescriptionsThatAreNoObjectAreSkippedWithAnError)
{
    // Only the fourth entry is a JSON object. Each of the others is reported on standard error
    // with its index and its text, with control bytes and non-UTF-8 bytes written as \xNN. Listing
    // then goes on.
    library.descriptions = {"not json",
                            "[1,2]",
                            "",
                            UsbPrinter("usb:1-1"),
                            R"({"location":"usb:1-2"} trailing)",
                            "{\"location\":\"\xFF\"}",
                            "\x1B]0;title\x07"};
    for (const bool asJson : {false, true}) {
        EXPECT_EQ(List(asJson), 0);
        // Standard output holds exactly one line, the one valid printer, in both modes.
        EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << out.str();
        EXPECT_EQ(err.str(),
                  "korvel-update-cli: printer 0: skipped, its description is not a JSON object: not json\n"
                  "korvel-update-cli: printer 1: skipped, its description is not a JSON object: [1,2]\n"
                  "korvel-update-cli: printer 2: skipped, its description is not a JSON object: \n"
                  "korvel-update-cli: printer 4: skipped, its description is not a JSON object: "
                  "{\"location\":\"usb:1-2\"} trailing\n"
                  "korvel-update-cli: printer 5: skipped, its description is not a JSON object: "
                  "{\"location\":\"\\xFF\"}\n"
                  "korvel-update-cli: printer 6: skipped, its description is not a JSON object: "
                  "\\x1B]0;title\\x07\n");
    }

    // Devices the library found but could not describe are no "no printer".
    library.descriptions = {"{"};
    // This is status 1, not the 4 used when no printer is found, and nothing is written to
    // standard output.
    EXPECT_EQ(List(), 1);
    EXPECT_EQ(out.str(), "");
}

TEST_F(PrinterListing, ALibraryThatMisbehavesIsCutOff)
{
    // Case one reports 4194304 bytes (4 << 20) for index 0, more than any description is given, so
    // that printer is skipped. Case two always returns the size it was offered, so every retry
    // asks for more and the listing gives up. In both, index 1 returns -1, so nothing is listed
    // and the status is 1. Case three returns -7 at once, which ends the list like -1: no printer,
    // status 4, and no error.
    const struct {
        const char* name;
        std::function<int(int, unsigned int)> lengthFor;
        int status;
        std::string error;
    } cases[] = {
        {"asks for more than any description needs",
         [](int index, unsigned int /*size*/) { return index == 0 ? 4 << 20 : -1; }, 1,
         "korvel-update-cli: printer 0: skipped, the library asks for 4194304 bytes\n"},
        {"asks for more at every call",
         [](int index, unsigned int size) { return index == 0 ? static_cast<int>(size) : -1; }, 1,
         "korvel-update-cli: printer 0: skipped, the library asked for a larger buffer at every call\n"},
        {"ends its list with another negative number", [](int /*index*/, unsigned int /*size*/) { return -7; }, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library.lengthFor = c.lengthFor;
        EXPECT_EQ(List(), c.status);
        EXPECT_EQ(err.str(), c.error);
    }

    // As the channel's count: no host has more printers than this.
    library.lengthFor = nullptr;
    // Endless mode never returns a negative number, so only the listing's own limit ends it, after
    // 256 lines.
    library.endless = true;
    library.descriptions = {UsbPrinter("usb:1-1")};
    EXPECT_EQ(List(true), 0);
    std::istringstream lines(out.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
    }
    EXPECT_EQ(count, 256);
}

TEST_F(PrinterListing, NoPrinterNamesTheLibraryAndTheOtherUsbDevices)
{
    const std::string none = "No KORVEL QL-7 printer (1F0C:52A7) found through " + std::string(kLibraryFile) + "; ";
    // With no description and an empty device folder, the status is 4 and the message says there
    // is no other USB device.
    EXPECT_EQ(List(), 4);
    EXPECT_EQ(out.str(), none + "the system shows no other USB device.\n");

    // Every device folder counts, hubs included. The wording changes from "device" to "devices" at
    // two.
    AddUsbDevice("usb1", "1d6b", "0002");
    EXPECT_EQ(List(), 4);
    EXPECT_EQ(out.str(), none + "the system shows 1 other USB device (hubs included).\n");

    AddUsbDevice("1-1", "046d", "c077");
    EXPECT_EQ(List(), 4);
    EXPECT_EQ(out.str(), none + "the system shows 2 other USB devices (hubs included).\n");

    // Standard output holds printers only: the status says there are none.
    EXPECT_EQ(List(true), 4);
    EXPECT_EQ(out.str(), "");
    // In JSON mode the whole no-printer text moves to standard error.
    EXPECT_EQ(err.str(), none + "the system shows 2 other USB devices (hubs included).\n");

    // A chosen printer location is named in the message with its control byte escaped. Once the
    // folder is removed, the device count becomes a note that the folder cannot be read.
    printerChoice = "usb:1-3\x1B[K";
    std::filesystem::remove_all(sysfs);
    EXPECT_EQ(List(), 4);
    EXPECT_EQ(out.str(), "No KORVEL QL-7 printer (1F0C:52A7) at usb:1-3\\x1B[K (KORVEL_PRINTER) found through "
                             + std::string(kLibraryFile) + "; the system shows no USB devices (" + sysfs
                             + " cannot be read).\n");
}

TEST_F(PrinterListing, ALibraryThatRefusesTheVendorIdHasNoPrinter)
{
    library.refuseVendor = true;
    library.descriptions = {UsbPrinter("usb:1-1")};
    // After the vendor id is refused, Describe is never called. The status is 4 and the error
    // names the library file and the id text.
    EXPECT_EQ(List(), 4);
    EXPECT_TRUE(library.calls.empty());
    EXPECT_EQ(err.str(), "korvel-update-cli: " + std::string(kLibraryFile) + " refused the vendor id 1F0C.\n");
}

TEST_F(PrinterListing, ALibraryWithoutDescribeCannotList)
{
    vendorLibrary.Describe = nullptr;
    EXPECT_EQ(List(), 1);
    EXPECT_EQ(out.str(), "");
    // rfind with position 0 can match only at the start, so this checks that the error begins with
    // this text.
    EXPECT_EQ(err.str().rfind("korvel-update-cli: " + std::string(kLibraryFile)
                                  + " cannot describe printers: it does not export PrnChanDescribe.",
                              0),
              0U)
        << err.str();
}

}  // namespace
}  // namespace korvel::cli
