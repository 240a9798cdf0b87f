// The whole workflow in a unit test: the real UpdateDialog, the recording
// toolkit, and simulated printers in-process, all on virtual time that starts
// just below the wrap of the 32-bit tick counter.
#pragma once

#include "FakeSleepInhibitor.h"
#include "FakeToolkit.h"
#include "ShownColumn.h"
#include "TestBlocks.h"
#include "TestDialog.h"
#include "link/VendorUsbLibrary.h"
#include "platform/ArgumentVector.h"
#include "platform/VirtualClock.h"
#include "sim/inprocess/InProcessPrinterHost.h"
#include "ui/ControlIds.h"
#include "workflow/StartupInputs.h"
#include "workflow/UpdateDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvel::testing {

inline constexpr std::uint32_t kStartTick = 0xFFFFFFFFU - 30000U;

// A printer that set 1 updates: its versions match the third compatibility entry.
inline sim::PrinterScenario PrinterNeedingUpdate()
{
    return sim::PrinterScenario{};
}

// A printer that already holds the package's firmware.
inline sim::PrinterScenario PrinterUpToDate()
{
    sim::PrinterScenario scenario;
    scenario.firmware[0] = {"450F12", 0x6CA8};
    scenario.firmware[1] = {"452C11", 0xBEB3};
    scenario.firmware[3] = {"454F11", 0xA789};
    return scenario;
}

// How a column of the window shows each of the two printers' firmware.
inline const ShownColumn kShownNeedingUpdate{{{"450C12", "2F3A"}, {"452B11", "9C41"}, {}, {"454E11", "A216"}}};
inline const ShownColumn kShownUpToDate{{{"450F12", "6CA8"}, {"452C11", "BEB3"}, {}, {"454F11", "A789"}}};

class WorkflowFixture : public ::testing::Test {
public:
    void SetUp() override { host.Bind(library); }

    // Starts the tool: initialisation, the first show and the posted check.
    void StartTool()
    {
        // The switch as the window tool reads it from its command line.
        dialog =
            TestDialog{
                .toolkit = toolkit,
                .clock = clock,
                .library = library,
                .pipes = host,
                .forced = ParseCommandLine(arguments),
                .packageTable = &table,
                .blocks = &blocks,
                .fileExists = [this](const std::string& name) { return name == kSalesMarkerFile && salesFile; },
                .beforeDownloadMode = beforeDownloadMode,
                .sleepInhibitor = &sleepInhibitor,
                .runObserver = runObserver,
            }
                .Make();
        toolkit.RunMainWindow(*dialog);
    }

    // The user presses Download.
    void ClickDownload()
    {
        ASSERT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton)) << "Download is not enabled";
        const std::size_t before = toolkit.messages.size();
        dialog->OnCommand(ctl::kDownloadButton);
        newMessages.assign(toolkit.messages.begin() + static_cast<long>(before), toolkit.messages.end());
    }

    std::vector<std::string> MessageTexts() const { return Texts(toolkit.messages); }
    std::vector<std::string> NewMessageTexts() const { return Texts(newMessages); }

    // "caption: text" of each message.
    static std::vector<std::string> Texts(const std::vector<ShownMessage>& messages)
    {
        std::vector<std::string> texts;
        texts.reserve(messages.size());
        for (const auto& message : messages) {
            texts.push_back(message.caption + ": " + message.text);
        }
        return texts;
    }

    // Printer commands in the record, by their summaries' first word, for
    // checking the order of a run.
    std::vector<std::string> HostCommandSummaries()
    {
        std::vector<std::string> summaries;
        for (const auto& entry : host.record().entries()) {
            if (entry.pipe == "PIPE00" && !entry.dataKind) {
                summaries.push_back(entry.summary);
            }
        }
        return summaries;
    }

    bool WindowClosed() const { return toolkit.ended; }

    VirtualClock clock{kStartTick};
    FakeToolkit toolkit;
    sim::InProcessPrinterHost host{clock};
    VendorUsbLibrary library;
    ArgumentVector arguments{std::vector<std::string>{"korvel-update"}};
    PackageTable table = BuiltInPackageTable();
    TestBlocks blocks = TestBlocks::PackageLike();
    bool salesFile = false;
    std::function<void()> beforeDownloadMode;
    FakeSleepInhibitor sleepInhibitor;
    RunObserver* runObserver = &NoRunObserver();
    std::unique_ptr<UpdateDialog> dialog;
    std::vector<ShownMessage> newMessages;
};

// Texts as the message boxes show them.
inline const std::string kNotConnected =
    "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.";
inline const std::string kRestart = "\nAnd please restart this application.";
inline const std::string kDownloadAgain = "\nAnd please download again.";
inline const std::string kFailedDownloadAgain = "Failed!\nPlease turn the printer OFF and then ON, and download again.";

}  // namespace korvel::testing
