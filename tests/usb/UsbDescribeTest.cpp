// What the USB library tells about the printers it finds, without disturbing
// them, and the choice of one printer by where it is plugged in.
#include "FileAccessAsUser.h"
#include "UsbBusFixture.h"

#include "korvel/PrnChan.h"
#include "link/IdentityQuery.h"
#include "platform/DynamicLibrary.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// One case of DescribeTest: arrange sets up the bus before the library starts, and check judges
// the JSON objects that DescribeAll collected.
struct DescribeCase {
    std::string name;
    std::function<void(EmulatedUsbBus&)> arrange;
    bool asUser = false;  // file permissions count, as for a user without the udev rule
    std::function<void(const std::vector<Json>&)> check;
};

class DescribeTest : public UsbBusFixture, public ::testing::WithParamInterface<DescribeCase> {
public:
    // Uses the same vendor and product ids that the fixture's channel selects, then asks for index
    // 0, 1, 2 and so on until Describe returns no value. Each text is parsed as JSON, so malformed
    // output throws and fails the case. With two printers the loop asks for 0 and 1, gets nothing
    // at 2, and stops.
    std::vector<Json> DescribeAll()
    {
        const std::uint16_t product = 0x52A7;
        library->SetVendorId(0x1F0C);
        library->SetProductIds(&product, 1);
        std::vector<Json> objects;
        while (const auto text = library->Describe(static_cast<int>(objects.size()))) {
            objects.push_back(Json::parse(*text));
        }
        return objects;
    }
};

TEST_P(DescribeTest, TellsWhatItSeesAndTouchesNothing)
{
    GetParam().arrange(bus);
    StartLibrary();

    std::vector<Json> objects;
    // The capabilities are set aside only for this scope, so only the describing runs with file
    // permissions in force, and the checks below run with the thread's capabilities back.
    if (GetParam().asUser) {
        const FileAccessAsUser asUser;
        objects = DescribeAll();
    } else {
        objects = DescribeAll();
    }

    GetParam().check(objects);
    // Whatever the case, each object carries the five common fields, and can_open is true exactly
    // when problem is null.
    for (const Json& object : objects) {
        for (const char* field : {"location", "vid", "pid", "can_open", "problem"}) {
            EXPECT_TRUE(object.contains(field)) << field;
        }
        EXPECT_EQ(object["can_open"].get<bool>(), object["problem"].is_null()) << object;
    }
    EXPECT_TRUE(bus.KernelCalls(0).empty()) << "describing detached or claimed something";
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only from a non-empty vector.
    EXPECT_TRUE(problemLines.empty()) << problemLines.front();
}

// The first case pins the whole object. The others check only the fields that their arrangement
// changes and leave the common fields to the loop in the test.
const DescribeCase kDescribeCases[] = {
    {"OnePrinterTheDriverHolds", [](EmulatedUsbBus& bus) { bus.AddPrinter(3); }, false,
     [](const std::vector<Json>& objects) {
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_EQ(objects[0], Json::parse(R"({"location": "usb:1-3", "vid": "1F0C", "pid": "52A7",
             "can_open": true, "problem": null, "device_file": "/dev/bus/usb/001/002", "speed": "480 Mbit/s",
             "interface": 0, "setting": 0, "driver": "usblp",
             "endpoints": {"out": {"address": "01", "max_packet_size": 512},
                           "in": {"address": "82", "max_packet_size": 512}}})"));
     }},
    {"TwoPrintersInPortOrder",
     [](EmulatedUsbBus& bus) {
         // Plugged as port 4 and then port 2, yet described as 2 and then 4: the order follows the
         // port, not when a device appeared.
         bus.AddPrinter(4);
         bus.AddPrinter(2);
     },
     false,
     [](const std::vector<Json>& objects) {
         ASSERT_EQ(objects.size(), 2U);
         EXPECT_EQ(objects[0]["location"], "usb:1-2");
         EXPECT_EQ(objects[1]["location"], "usb:1-4");
     }},
    {"NoDriverBound",
     [](EmulatedUsbBus& bus) {
         bus.AddPrinter(3);
         bus.SetDriverBound(0, false);
     },
     false,
     [](const std::vector<Json>& objects) {
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_TRUE(objects[0]["driver"].is_null());
         EXPECT_TRUE(objects[0]["can_open"].get<bool>());
     }},
    {"PermissionDenied",
     [](EmulatedUsbBus& bus) {
         bus.AddPrinter(3);
         // Mode 0 on the device node, with the case run as a user, makes the open fail. The
         // problem must carry the system's "Permission denied" text and the name of the udev rule
         // file to install.
         bus.SetNodeMode(0, 0);
     },
     true,
     [](const std::vector<Json>& objects) {
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_FALSE(objects[0]["can_open"].get<bool>());
         EXPECT_THAT(objects[0]["problem"].get<std::string>(), HasSubstr("Permission denied"));
         EXPECT_THAT(objects[0]["problem"].get<std::string>(), HasSubstr("70-korvel-ql7.rules"));
         EXPECT_EQ(objects[0]["interface"], 0) << "the descriptors are readable all the same";
     }},
    {"HeldByAnotherProgram",
     [](EmulatedUsbBus& bus) {
         // With no driver and the interface claimed elsewhere, the driver shows as usbfs and the
         // device counts as in use.
         bus.AddPrinter(3);
         bus.SetDriverBound(0, false);
         bus.SetClaimedElsewhere(0, true);
     },
     false,
     [](const std::vector<Json>& objects) {
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_EQ(objects[0]["driver"], "usbfs");
         EXPECT_FALSE(objects[0]["can_open"].get<bool>());
         EXPECT_THAT(objects[0]["problem"].get<std::string>(), HasSubstr("In use by another program"));
     }},
    {"OneWayOnlyDevice", [](EmulatedUsbBus& bus) { bus.AddPrinter(3, {}, UsbShape::OneWayOnly); }, false,
     [](const std::vector<Json>& objects) {
         // A device that can only be written to has no interface or endpoints worth reporting, so
         // both are null and it cannot be opened.
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_FALSE(objects[0]["can_open"].get<bool>());
         EXPECT_THAT(objects[0]["problem"].get<std::string>(), HasSubstr("one-way"));
         EXPECT_TRUE(objects[0]["interface"].is_null());
         EXPECT_TRUE(objects[0]["endpoints"].is_null());
     }},
    {"MultiFunctionDevice", [](EmulatedUsbBus& bus) { bus.AddPrinter(3, {}, UsbShape::MultiFunction); }, false,
     [](const std::vector<Json>& objects) {
         // On the multi-function shape the printer sits on interface 1, setting 1, not on the
         // first interface.
         ASSERT_EQ(objects.size(), 1U);
         EXPECT_EQ(objects[0]["interface"], 1);
         EXPECT_EQ(objects[0]["setting"], 1);
         EXPECT_EQ(objects[0]["endpoints"]["in"]["address"], "82");
         EXPECT_TRUE(objects[0]["can_open"].get<bool>());
     }},
};

INSTANTIATE_TEST_SUITE_P(Bus, DescribeTest, ::testing::ValuesIn(kDescribeCases), CaseName());

// count is how many printers the channel finds with printerLocation set to location. It decides
// whether the test goes on to describe and open.
struct ChoiceCase {
    std::string name;
    std::string location;
    int count;
    std::string unit;  // of the printer index 0 reaches, when there is one
};

class ChoiceTest : public UsbBusFixture, public ::testing::WithParamInterface<ChoiceCase> {};

// Printers sit on ports 2 and 4. An empty port or another scheme such as "sim:0" matches nothing,
// so Open fails and index 0 describes nothing.
TEST_P(ChoiceTest, OnlyThePrinterAtTheChosenLocationMatches)
{
    bus.AddPrinter(2, Unit("601002"));
    bus.AddPrinter(4, Unit("601004"));
    usb::UsbPrinterLibrary::Options options;
    options.printerLocation = GetParam().location;
    StartLibrary(std::move(options));

    ASSERT_EQ(channel->CountPrinters(), GetParam().count);
    if (GetParam().count == 0) {
        EXPECT_FALSE(channel->Open());
        EXPECT_FALSE(library->Describe(0).has_value());
        return;
    }
    EXPECT_EQ(Json::parse(*library->Describe(0))["location"], GetParam().location);
    EXPECT_FALSE(library->Describe(1).has_value());
    ASSERT_TRUE(channel->Open());
    PrinterIdentity identity;
    IdentityQuery query;
    // The unit number shows that the opened pipes reach the printer at the chosen port rather than
    // the other one.
    ASSERT_TRUE(query.QueryPrinterIdentity(*channel, identity));
    EXPECT_EQ(identity.unitNumber, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Location, ChoiceTest,
                         ::testing::Values(ChoiceCase{"SecondPort", "usb:1-4", 1, "601004"},
                                           ChoiceCase{"FirstPort", "usb:1-2", 1, "601002"},
                                           ChoiceCase{"EmptyPort", "usb:1-3", 0, ""},
                                           ChoiceCase{"AnotherLibrarysLocation", "sim:0", 0, ""}),
                         CaseName());

// The C entry point as a front end calls it: a buffer too small is left alone
// and the size needed comes back.
TEST_F(UsbBusFixture, DescribeEntryPointKeepsItsBufferContract)
{
    bus.AddPrinter(3);
    // Loads the built shared object and calls its C symbols as a front end would, not through the
    // library object.
    DynamicLibrary module;
    ASSERT_TRUE(module.Load(KORVEL_USB_PRNCHAN_PATH)) << module.LastError();
    auto* setVendor = reinterpret_cast<SetVenderIDFn>(module.Symbol("SetVenderID"));
    auto* setProducts = reinterpret_cast<SetProductIDFn>(module.Symbol("SetProductID"));
    auto* describe = reinterpret_cast<PrnChanDescribeFn>(module.Symbol("PrnChanDescribe"));
    ASSERT_NE(describe, nullptr);
    const unsigned short product = 0x52A7;
    ASSERT_NE(setVendor(0x1F0C), 0);
    setProducts(&product, 1);

    // The 8-byte buffer is filled with 'x' so that any write into it shows. needed must be at
    // least 8, the size of the whole buffer.
    char small[8];
    std::memset(small, 'x', sizeof small);
    const int needed = describe(0, small, sizeof small);
    EXPECT_GT(needed, static_cast<int>(sizeof small) - 1);
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, 'x'));

    // A buffer of exactly needed bytes must hold the text and its terminator, and strlen must
    // equal the returned length.
    std::vector<char> buffer(static_cast<std::size_t>(needed));
    const int length = describe(0, buffer.data(), static_cast<unsigned int>(buffer.size()));
    ASSERT_GE(length, 0);
    EXPECT_EQ(std::strlen(buffer.data()), static_cast<std::size_t>(length));
    EXPECT_EQ(Json::parse(buffer.data())["location"], "usb:1-3");
    // Index 1 is past the one printer, and the entry point answers -1.
    EXPECT_EQ(describe(1, buffer.data(), static_cast<unsigned int>(buffer.size())), -1);
}

}  // namespace
}  // namespace korvel::testing
