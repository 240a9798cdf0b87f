// A trace written by the USB library on the emulated bus, played back by a
// printer of the same bus: the tool meets the same printer and says the same.
#include "DeliveredPipeIo.h"
#include "EmulatedUsbBus.h"
#include "SharedClock.h"
#include "UsbBusFixture.h"

#include "FakeToolkit.h"
#include "TestBlocks.h"
#include "TestDialog.h"
#include "link/VendorUsbLibrary.h"
#include "prnchan/usb/UsbPrinterLibrary.h"
#include "sim/model/DeviceEvents.h"
#include "sim/replay/ReplayScript.h"
#include "ui/ControlIds.h"
#include "workflow/UpdateDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace korvel::testing {
namespace {

// Owns the bus, the clock and a temporary trace file. Each Update builds a new library, so the
// traced run and the replayed run start from the same state.
class UsbReplayTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The clock gets two sleep hooks: one waits for pipe deliveries, the other syncs the bus.
        clock.SetSleepHooks([this] { pipes.WaitUntilDelivered(); }, [this] { bus.Sync(); });
        // mkstemp replaces the six X's in place and creates the file. Only its name is kept; the
        // descriptor is closed at once.
        char path[] = "/tmp/korvel-usb-replay.XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        tracePath = path;
    }
    void TearDown() override
    {
        // The library is stopped before the trace file is removed, so it is idle when the file
        // goes.
        StopLibrary();
        std::remove(tracePath.c_str());
    }

    // The tool's update through a USB library of its own, tracing when asked to.
    std::vector<std::string> Update(const std::string& trace)
    {
        usb::UsbPrinterLibrary::Options options;
        options.tracePath = trace;
        // The library's reports are discarded.
        options.report = [](const std::string&) {};
        library = std::make_unique<usb::UsbPrinterLibrary>(std::move(options));
        // From here on vendor forwards its entry points to this library; StopLibrary unbinds it
        // with nullptr before the library is destroyed.
        BindEntryPoints(vendor, library.get());

        FakeToolkit toolkit;
        auto dialog =
            TestDialog{.toolkit = toolkit, .clock = clock, .library = vendor, .pipes = pipes, .blocks = &blocks}.Make();
        toolkit.RunMainWindow(*dialog);
        // Download is clicked only when the start left the window open and the button enabled;
        // otherwise only the messages from the start are returned.
        if (!toolkit.ended && toolkit.IsControlEnabled(ctl::kDownloadButton)) {
            dialog->OnCommand(ctl::kDownloadButton);
        }
        // The dialog is destroyed before StopLibrary, so nothing calls through vendor after it is
        // unbound.
        dialog.reset();
        StopLibrary();
        std::vector<std::string> texts;
        for (const auto& message : toolkit.messages) {
            texts.push_back(message.caption + ": " + message.text);
        }
        return texts;
    }

    void StopLibrary()
    {
        if (library) {
            // Waits up to ten seconds for the library to go idle. A timeout fails the test, but
            // unbinding and reset still happen.
            EXPECT_TRUE(library->WaitUntilIdle(std::chrono::seconds(10)));
        }
        BindEntryPoints(vendor, nullptr);
        library.reset();
    }

    // Moves the first departure line after the first write that follows the pipe's next opening.
    static void WriteDepartureLate(sim::Recording& trace)
    {
        // rotate(departure, departure + 1, write + 1) turns [departure, A, B, write] into [A, B,
        // write, departure], leaving every other step in its order.
        auto& steps = trace.steps;
        const auto departure = std::find_if(steps.begin(), steps.end(), [](const sim::RecordedStep& step) {
            return step.summary.ends_with(sim::kUsbPrinterLeftEvent);
        });
        ASSERT_NE(departure, steps.end());
        // If no reopening follows, reopened is end; the write search then finds nothing and the
        // assertion below catches it.
        const auto reopened = std::find_if(departure, steps.end(), [](const sim::RecordedStep& step) {
            return step.summary.starts_with("opened PIPE00 of");
        });
        const auto write = std::find_if(
            reopened, steps.end(), [](const sim::RecordedStep& step) { return !step.event && step.pipe == "PIPE00"; });
        ASSERT_NE(write, steps.end());
        std::rotate(departure, departure + 1, write + 1);
    }

    sim::Recording ReadTrace() const
    {
        std::ifstream file(tracePath);
        std::string error;
        // On a parse failure the error is reported and an empty recording is returned, so the
        // replay below runs with no steps and the loop goes on.
        auto recording = sim::ReadRecording(file, error);
        EXPECT_TRUE(recording.has_value()) << error;
        return recording.value_or(sim::Recording{});
    }

    SharedClock clock{0xFFFFFFFFU - 30000U};
    EmulatedUsbBus bus{clock};
    DeliveredPipeIo pipes;
    TestBlocks blocks = TestBlocks::PackageLike();
    VendorUsbLibrary vendor;
    std::unique_ptr<usb::UsbPrinterLibrary> library;
    std::string tracePath;
};

TEST_F(UsbReplayTest, ATraceOfTheUsbLibraryReplaysToTheSameMessages)
{
    const struct {
        const char* name;
        std::optional<sim::DataTrigger> vanish;
        const char* message;
        bool lateDeparture;
    } cases[] = {
        {"a whole update", std::nullopt, "Success!", false},
        {"the printer gone in DATA2", sim::DataTrigger{kDataKindData2, 8192}, "Failed!", false},
        // As a loaded machine may write it: the restart's departure line after
        // the pipe was opened again and the next command written.
        {"a whole update, its departure written late", std::nullopt, "Success!", true},
    };
    // Each case takes two new ports, one for the traced printer and one for the replaying printer:
    // 3 and 4, then 5 and 6, then 7 and 8.
    int port = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating the trace means each case's recording holds only its own run.
        std::ofstream(tracePath, std::ios::trunc).flush();
        sim::PrinterScenario scenario;
        scenario.faults.vanishInData = c.vanish;
        const int live = bus.AddPrinter(port++, scenario).index();
        // The messages of the traced run become the expected result of the replay.
        const std::vector<std::string> said = Update(tracePath);
        ASSERT_EQ(said.size(), 1U);
        EXPECT_NE(said[0].find(c.message), std::string::npos) << said[0];
        bus.Unplug(live);
        bus.Sync();

        std::vector<std::string> reports;
        sim::Recording trace = ReadTrace();
        if (c.lateDeparture) {
            WriteDepartureLate(trace);
        }
        // The script's reports are collected and checked after the run.
        sim::ReplayScript script(trace, sim::AfterMismatch::Stop,
                                 [&reports](const std::string& text) { reports.push_back(text); });
        sim::SimulatedPrinter& replaying = bus.AddPrinter(port++);
        replaying.Follow(&script);
        // The replay run is not traced and must show exactly the same message list as the traced
        // run.
        EXPECT_EQ(Update(""), said);
        // The script is finished and detached before its printer is unplugged.
        script.Finish();
        replaying.Follow(nullptr);
        bus.Unplug(replaying.index());
        bus.Sync();
        // The trace has the wire's times, this bus virtual ones: only the transfers can be compared.
        for (const std::string& report : reports) {
            // Every report must be about timing; any other kind of mismatch fails the case.
            EXPECT_NE(report.find("than recorded"), std::string::npos) << report;
        }
    }
}

}  // namespace
}  // namespace korvel::testing
