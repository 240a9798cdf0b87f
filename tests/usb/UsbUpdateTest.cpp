// A whole update of a printer on the emulated USB bus: the tool's workflow, its
// channel and the USB libPrnChan.so as the installed tool loads it, the
// printer restarting into and out of download mode as a real one does.
#include "DeliveredPipeIo.h"
#include "EmulatedUsbBus.h"
#include "ProcessResources.h"
#include "SharedClock.h"
#include "UsbBusFixture.h"

#include "FakeToolkit.h"
#include "TestBlocks.h"
#include "TestDialog.h"
#include "link/VendorUsbLibrary.h"
#include "platform/LogOutput.h"
#include "ui/ControlIds.h"
#include "workflow/UpdateDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace korvel::testing {
namespace {

using ::testing::ElementsAre;

const std::string kSuccess = "Success!: Success!\nThis DATA was downloaded properly on printer.";
const std::string kFailed = "Error: Failed!\nPlease turn the printer OFF and then ON, and download again.";

class UsbUpdateTest : public ::testing::Test {
public:
    void SetUp() override
    {
        clock.SetSleepHooks([this] { pipes.WaitUntilDelivered(); }, [this] { bus.Sync(); });
        ASSERT_TRUE(library.Bind(KORVEL_USB_PRNCHAN_PATH)) << library.module->LastError();
    }

    void StartTool()
    {
        dialog = TestDialog{.toolkit = toolkit, .clock = clock, .library = library, .pipes = pipes, .blocks = &blocks}
                     .Make();
        toolkit.RunMainWindow(*dialog);
        ASSERT_FALSE(toolkit.ended) << ::testing::PrintToString(Messages());
    }

    void ClickDownload()
    {
        ASSERT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton));
        dialog->OnCommand(ctl::kDownloadButton);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& message : toolkit.messages) {
            texts.push_back(message.caption + ": " + message.text);
        }
        return texts;
    }

    SharedClock clock{0xFFFFFFFFU - 30000U};
    EmulatedUsbBus bus{clock};
    FakeToolkit toolkit;
    DeliveredPipeIo pipes;
    TestBlocks blocks = TestBlocks::PackageLike();
    VendorUsbLibrary library;
    std::unique_ptr<UpdateDialog> dialog;
};

TEST_F(UsbUpdateTest, PrinterIsUpdatedAcrossItsRestartsAndCanPrintAfterwards)
{
    sim::SimulatedPrinter& printer = bus.AddPrinter(3);
    StartTool();
    // Once the check has let go, the kernel's printer driver has the printer again.
    EXPECT_TRUE(Eventually([this] { return bus.DriverBound(0); }));
    EXPECT_THAT(bus.KernelCalls(0), ::testing::IsSupersetOf({"detach", "claim", "release", "attach"}));

    ClickDownload();

    EXPECT_THAT(Messages(), ElementsAre(kSuccess));
    EXPECT_EQ(printer.firmware()[0].text, "450F12");
    EXPECT_EQ(printer.firmware()[1].text, "452C11");
    EXPECT_EQ(printer.firmware()[3].text, "454F11");
    EXPECT_TRUE(bus.record().protocolErrors().empty()) << bus.record().ErrorSummary();
    // It restarted after the update as a new device, which the driver holds.
    EXPECT_TRUE(Eventually([this] { return bus.DriverBound(0); }));
}

TEST_F(UsbUpdateTest, StallInData2EndsInTheFailureMessageWithThePrinterSwitchedBackOnFreshPipes)
{
    sim::PrinterScenario scenario;
    // DATA2's 74th block.
    scenario.faults.stallInData = sim::DataTrigger{kDataKindData2, std::uint64_t{73} * 4096};
    sim::SimulatedPrinter& printer = bus.AddPrinter(3, scenario);
    // A DATA2 long enough to have a 74th block.
    blocks.Set(133, MakeSRecordText(0x500000, std::size_t{128} * 1024, 0xBEB3, false));
    StartTool();
    std::vector<std::string> log;
    const ScopedLogSink sink([&log](const std::string& line) { log.push_back(line); });

    ClickDownload();

    EXPECT_THAT(Messages(), ElementsAre(kFailed));
    // The first leave command died with the stalled pipe; the second went out on fresh ones.
    EXPECT_THAT(log, ::testing::Contains("download: channel reopened for the second leave attempt"));
    EXPECT_THAT(log, ::testing::Contains("download: leave command written"));
    const auto& entries = bus.record().entries();
    const auto stalled = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.summary.find("data pipe halted") != std::string::npos;
    });
    ASSERT_NE(stalled, entries.end());
    EXPECT_TRUE(
        std::any_of(stalled, entries.end(), [](const auto& entry) { return entry.summary == "leave download mode"; }));
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
    EXPECT_EQ(bus.UrbsInFlight(0), 0U);
}

TEST_F(UsbUpdateTest, PrinterRemovedDuringADataBlockFailsTheRunAndLeavesNothingBehind)
{
    sim::PrinterScenario scenario;
    scenario.faults.vanishInData = sim::DataTrigger{kDataKindData2, 8192};
    bus.AddPrinter(3, scenario);
    StartTool();
    const auto [threadsBefore, descriptorsBefore] = SettledResources();
    const std::size_t devicesBefore = bus.DevicesEverOnBus();

    ClickDownload();

    EXPECT_THAT(Messages(), ElementsAre(kFailed));
    const auto [threadsAfter, descriptorsAfter] = SettledResources();
    EXPECT_EQ(threadsAfter, threadsBefore);
    // The emulated bus keeps a socket for each device it ever showed.
    EXPECT_EQ(descriptorsAfter, descriptorsBefore + (bus.DevicesEverOnBus() - devicesBefore));
    EXPECT_EQ(bus.UrbsInFlight(0), 0U);
}

}  // namespace
}  // namespace korvel::testing
