// What real hardware does to the USB library, one case each, through the real
// libusb on the emulated bus: endpoints left halted or stalling, an interface
// whose printer setting must be selected, a device that can only be written
// to, cancels that come back late or never, a printer pulled while nothing is
// under way, a zero-length write and a second open of an open pipe. Each case
// ends with every pipe let go and no URB left with the printer.
#include "UsbBusFixture.h"

#include "tests/support/CaseName.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;
using ::testing::Contains;
using ::testing::HasSubstr;

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Short, so that the cases see the library give up on a cancel quickly.
constexpr int kCancelBoundMs = 300;

class FaultTest;

struct FaultCase {
    std::string name;
    UsbShape shape = UsbShape::TwoWay;
    // What the hardware is like before the library starts.
    std::function<void(EmulatedUsbBus&)> arrange;
    // The library meets it, as the tool would.
    std::function<void(FaultTest&)> meet;
};

class FaultTest : public UsbBusFixture, public ::testing::WithParamInterface<FaultCase> {
public:
    long MsSince(SteadyClock::time_point start) const
    {
        return static_cast<long>(std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start).count());
    }

    long Count(const std::string& call)
    {
        const auto calls = bus.KernelCalls(0);
        return static_cast<long>(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_P(FaultTest, LibrarySurvivesIt)
{
    bus.AddPrinter(3, {}, GetParam().shape);
    if (GetParam().arrange) {
        GetParam().arrange(bus);
    }
    usb::UsbPrinterLibrary::Options options;
    options.cancelBoundMs = kCancelBoundMs;
    StartLibrary(std::move(options));

    GetParam().meet(*this);

    channel->Close();
    EXPECT_TRUE(library->WaitUntilIdle(kSettle)) << "a pipe still holds the printer";
    EXPECT_TRUE(Eventually([this] { return bus.UrbsInFlight(0) == 0; })) << "a URB is left with the printer";
}

const FaultCase kFaultCases[] = {
    {"EndpointsLeftHaltedAreClearedAtTheFirstClaim", UsbShape::TwoWay,
     [](EmulatedUsbBus& bus) {
         bus.HaltEndpoint(0, 0x01);
         bus.HaltEndpoint(0, 0x82);
     },
     [](FaultTest& test) {
         ASSERT_TRUE(test.channel->Open());
         EXPECT_TRUE(test.Converses());
     }},
    {"StallFailsThePipeAndIsClearedForTheNextOne",
     UsbShape::TwoWay,
     {},
     [](FaultTest& test) {
         // The control pipe keeps the device open, so the next claim clears nothing itself.
         const int control = test.OpenRaw(nullptr);
         ASSERT_GE(control, 0);
         ASSERT_TRUE(test.channel->Open());
         ASSERT_TRUE(test.Converses());
         test.bus.HaltEndpoint(0, 0x01);

         EXPECT_TRUE(Eventually([&] { return !test.channel->RequestVersions(); })) << "writes go on after a STALL";
         test.channel->Close();
         ASSERT_TRUE(test.channel->Open());
         EXPECT_TRUE(test.Converses());
         EXPECT_EQ(test.Count("clear-halt 01"), 2) << "once at the first claim, once after the STALL";
         close(control);
     }},
    {"PrinterSettingOfAMultiFunctionDeviceIsSelected",
     UsbShape::MultiFunction,
     {},
     [](FaultTest& test) {
         // Letting go of usblp puts the interface back to its one-way setting 0.
         ASSERT_EQ(test.channel->CountPrinters(), 1);
         ASSERT_TRUE(test.channel->Open());
         EXPECT_TRUE(test.Converses());
         EXPECT_THAT(test.bus.KernelCalls(0), Contains("setting 1"));
     }},
    {"OneWayOnlyDeviceCountsAsNoPrinterAndSaysWhy",
     UsbShape::OneWayOnly,
     {},
     [](FaultTest& test) {
         EXPECT_EQ(test.channel->CountPrinters(), 0);
         ASSERT_EQ(test.problemLines.size(), 1U);
         EXPECT_THAT(test.problemLines[0], HasSubstr("one-way"));
     }},
    {"CancelThatComesBackLateFindsItsTransferStillThere", UsbShape::TwoWay,
     [](EmulatedUsbBus& bus) { bus.SetCancelAnswer(0, CancelAnswer::Late, milliseconds(4 * kCancelBoundMs)); },
     [](FaultTest& test) {
         const int control = test.OpenRaw(nullptr);
         ASSERT_TRUE(test.channel->Open());
         ASSERT_TRUE(test.Converses());
         // The read waiting on PIPE01 is cancelled; its worker gives up before it comes back.
         test.channel->Close();
         ASSERT_TRUE(test.channel->Open());
         EXPECT_TRUE(test.Converses());
         EXPECT_EQ(test.bus.CancelsPending(0), 1U);

         EXPECT_TRUE(Eventually([&] { return test.bus.CancelsPending(0) == 0; }));
         EXPECT_TRUE(test.Converses()) << "the late completion disturbed the pipe opened since";
         close(control);
     }},
    {"CancelThatNeverComesBackIsLeftToLibusbUntilTheDeviceCloses", UsbShape::TwoWay,
     [](EmulatedUsbBus& bus) { bus.SetCancelAnswer(0, CancelAnswer::Never); },
     [](FaultTest& test) {
         ASSERT_TRUE(test.channel->Open());
         ASSERT_TRUE(test.Converses());
         test.channel->Close();
         ASSERT_TRUE(test.library->WaitUntilIdle(test.kSettle));

         ASSERT_TRUE(test.channel->Open());
         EXPECT_TRUE(test.Converses());
     }},
    {"PrinterPulledWhileEveryPipeIsIdleFailsThemWithinASecond",
     UsbShape::TwoWay,
     {},
     [](FaultTest& test) {
         const int control = test.OpenRaw(nullptr);
         ASSERT_TRUE(test.channel->Open());
         ASSERT_TRUE(test.Converses());

         const auto pulled = SteadyClock::now();
         test.bus.Unplug(0);
         pollfd hangUp{control, POLLIN, 0};
         EXPECT_EQ(poll(&hangUp, 1, 1000), 1) << "the control pipe did not end";
         EXPECT_FALSE(test.channel->RequestVersions()) << "a command still went out";
         EXPECT_LE(test.MsSince(pulled), 1000);
         close(control);
     }},
    {"ZeroLengthWriteIsOneZeroLengthTransfer",
     UsbShape::TwoWay,
     {},
     [](FaultTest& test) {
         ASSERT_TRUE(test.channel->Open());
         EXPECT_EQ(test.channel->Write("", 0), 0U);
         EXPECT_TRUE(Eventually([&] { return test.bus.ZeroLengthWrites(0) == 1; }));
         EXPECT_TRUE(test.Converses()) << "the pipe ended at the empty write";
     }},
    {"SecondOpenOfAnOpenPipeFailsAtOnce",
     UsbShape::TwoWay,
     {},
     [](FaultTest& test) {
         ASSERT_TRUE(test.channel->Open());
         const auto start = SteadyClock::now();
         EXPECT_EQ(test.OpenRaw("PIPE00"), -1);
         EXPECT_EQ(test.OpenRaw("PIPE01"), -1);
         EXPECT_LT(test.MsSince(start), 500);
         ASSERT_FALSE(test.problemLines.empty());
         EXPECT_THAT(test.problemLines[0], HasSubstr("in use"));
         EXPECT_TRUE(test.Converses()) << "the first pipes were disturbed";
     }},
};

INSTANTIATE_TEST_SUITE_P(Hardware, FaultTest, ::testing::ValuesIn(kFaultCases), CaseName());

}  // namespace
}  // namespace korvel::testing
