/*
 * Run parses the arguments, then leaves early for the commands that only print or read: a parse
 * error, --help, --version, --history, --all and --list, tested in that order. Any other run
 * builds a console view, takes the front-end lock for the chosen printer, binds the vendor
 * library, and then drives the shared UpdateDialog through a ScriptedUser. Safe stopping is tied
 * in through the toolkit's pump, the pipe I/O and the step before download mode. Every workflow
 * path ends through Finish, so the view always reports the outcome that matches the exit status.
 */
#include "cli/run/CliApp.h"

#include "app/FrontEndLock.h"
#include "app/InstanceName.h"
#include "app/VendorLibraryStartup.h"
#include "cli/bench/BenchJson.h"
#include "cli/bench/BenchRun.h"
#include "cli/bench/BenchText.h"
#include "cli/bench/PrinterProcess.h"
#include "cli/console/ConsoleToolkit.h"
#include "cli/history/HistoryListing.h"
#include "cli/printers/PrinterListing.h"
#include "cli/run/CliOptions.h"
#include "cli/run/ScriptedUser.h"
#include "cli/stopping/ProcessStopSignals.h"
#include "cli/stopping/SafeStop.h"
#include "cli/stopping/StoppablePipeIo.h"
#include "cli/views/JsonView.h"
#include "cli/views/SafeText.h"
#include "cli/views/TerminalLine.h"
#include "cli/views/TextView.h"
#include "history/HistoryFile.h"
#include "history/UpdateHistory.h"
#include "inhibit/LogindInhibitor.h"
#include "link/VendorUsbLibrary.h"
#include "package/FirmwarePackage.h"
#include "platform/Clock.h"
#include "platform/LogOutput.h"
#include "platform/PipeIo.h"
#include "ui/TranslateNoop.h"
#include "workflow/UpdateDialog.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace korvel::cli {
namespace {

constexpr const char* kProgram = "korvel-update-cli";

// The view reports the outcome before the status is returned, so a JSON reader and the shell see
// the same result.
int Finish(ConsoleView& view, RunResult result)
{
    view.Outcome(result);
    return ExitStatus(result);
}

// printer is a location, which holds nothing a terminal would act on.
std::string RefusalText(LockRefusal refusal, const std::string& printer)
{
    // LockRefusal::None falls through to the empty text at the end.
    switch (refusal) {
    case LockRefusal::None:
        break;
    case LockRefusal::Unchosen:
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "Another KORVEL QL-7 update tool is running (the window or the command "
                                               "line);\nonly one may drive the printer at a time."));
    case LockRefusal::SamePrinter:
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "Another KORVEL QL-7 update tool is driving the printer at %1;\n"
                                               "only one may drive a printer at a time."),
                         printer);
    case LockRefusal::SomePrinter:
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "Another KORVEL QL-7 update tool is driving a chosen printer (--printer "
                                               "or --all);\nwithout --printer only one may run at a time."));
    }
    return "";
}

// --list only looks: it takes no single-instance name, and what it says is
// the listing's own, never a workflow event, so even the library's message
// goes to standard error.
int RunListing(VendorUsbLibrary& vendorLibrary, const CliOptions& options, std::ostream& out, std::ostream& err)
{
    // Both streams are standard error and no terminal is described, so nothing but the listing
    // reaches standard output.
    TextView errorText(err, err, std::nullopt);
    // The sink forwards library log lines only with --verbose; it stays installed only while this
    // function runs.
    const ScopedLogSink log([&errorText, verbose = options.verbose](const std::string& line) {
        if (verbose) {
            errorText.LogLine(line);
        }
    });
    SystemClock clock;
    ConsoleToolkit toolkit(errorText, clock);
    // Binding comes first: without a library the status is 10 and the package settings are never
    // read.
    if (!BindVendorLibrary(vendorLibrary, toolkit)) {
        return ExitStatus(RunResult::LibraryMissing);
    }
    FirmwarePackage package;
    // The settings supply the vendor and product id texts that the listing selects printers by.
    if (!package.LoadSettings()) {
        err << kProgram << ": "
            << ShownLine(KORVEL_TRANSLATE_NOOP(
                   "CommandLine", "the package's settings are damaged; this copy of the tool cannot be used"))
            << "\n";
        return ExitStatus(RunResult::Failed);
    }
    // Run sets this variable from --printer before calling here, so --list --printer reports only
    // that place.
    const char* choice = std::getenv(PRNCHAN_PRINTER_VARIABLE);
    return ListPrinters(vendorLibrary,
                        {.libraryFile = vendorLibrary.module->Path(),
                         .vendorIdText = package.vendorIdText(),
                         .productIdText = package.productIdText(),
                         .printerChoice = choice != nullptr ? choice : "",
                         .asJson = options.json},
                        out, err);
}

// --all: the bench starts a run of this program per printer and takes no
// lock itself; each run holds its printer's.
int RunEveryPrinter(const CliOptions& options, std::ostream& out, std::ostream& err)
{
    // Both bench views are built, but only the one chosen by --json receives events.
    BenchText text(out, err, DescribeTerminal(STDOUT_FILENO), options.verbose);
    BenchJson json(out, err, options.verbose);
    ProcessStopSignals signals;
    // The bench starts this same program once per printer, so each child run takes its own
    // printer's lock.
    return RunBench({.program = ThisProgram(),
                     .options = options,
                     .view = options.json ? static_cast<BenchView&>(json) : static_cast<BenchView&>(text),
                     .signals = signals,
                     .err = err});
}

}  // namespace

int CliApp::Run(const std::vector<std::string>& arguments)
{
    // A printer that goes away mid-write, or a reader of our output that does,
    // must give a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    const ParsedCommandLine parsed = ParseCliOptions(arguments);
    // A parse error gives status 2 and a hint, before any other option is acted on.
    if (!parsed.error.empty()) {
        err_ << kProgram << ": " << parsed.error << "\n"
             << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "Try '%1 --help' for more information."), kProgram)
             << "\n";
        return ExitStatus(RunResult::Usage);
    }
    const CliOptions& options = parsed.options;
    // --help is tested before --version, so when both are given only the help is shown.
    if (options.help) {
        out_ << UsageText(kProgram);
        return 0;
    }
    if (options.version) {
        out_ << VersionText();
        return 0;
    }
    // Only reads: it needs neither the printer nor the single-instance name.
    if (options.history) {
        return ShowHistory(HistoryFile(DefaultHistoryPath()), options.historyCount, options.json, out_, err_);
    }
    if (options.all) {
        return RunEveryPrinter(options, out_, err_);
    }
    // This is set before the --list branch and before the library is bound, so both the listing
    // and the workflow's library see the choice.
    if (!options.printer.empty()) {
        // The library reads the choice when it loads.
        setenv(PRNCHAN_PRINTER_VARIABLE, options.printer.c_str(), 1);
    }
    if (options.list) {
        return RunListing(vendorLibrary_, options, out_, err_);
    }

    // With --json only the events reach standard output.
    TextView text(out_, err_, options.json ? std::nullopt : DescribeTerminal(STDOUT_FILENO));
    // JsonView writes its events to standard output and sends its plain-text notices to this view
    // on standard error.
    TextView errorText(err_, err_, std::nullopt);
    JsonView json(out_, errorText);
    ConsoleView& view = options.json ? static_cast<ConsoleView&>(json) : static_cast<ConsoleView&>(text);
    // Log lines reach whichever view was chosen, so with --json they arrive as events rather than
    // plain text.
    const ScopedLogSink log([&view, verbose = options.verbose](const std::string& line) {
        if (verbose) {
            view.LogLine(line);
        }
    });
    // Start comes before the lock, so even a refused run shows a start and then an already-running
    // outcome.
    view.Start({.download = options.download, .forced = options.forced});

    // Shared with the window tool: two front ends never drive one printer.
    const FrontEndLock lock(kSingleInstanceName, options.printer);
    // The lock is keyed by the printer location, so the refusal kind depends on whether this run
    // or the other one chose a printer.
    if (!lock.Held()) {
        view.Notice(RefusalText(lock.Refusal(), options.printer));
        return Finish(view, RunResult::AlreadyRunning);
    }

    SystemClock clock;
    ConsoleToolkit toolkit(view, clock);
    if (!BindVendorLibrary(vendorLibrary_, toolkit)) {
        return Finish(view, RunResult::LibraryMissing);
    }
    if (!options.printer.empty() && vendorLibrary_.Describe == nullptr) {
        // Without it the library would not hear the choice and would act on any printer.
        view.Notice(ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                                    "%1 cannot choose a printer: it does not export PrnChanDescribe.\n"
                                                    "--printer needs a vendor library that describes its printers."),
                              TerminalSafe(vendorLibrary_.module->Path())));
        return Finish(view, RunResult::Failed);
    }

    // SafeStop is polled at every toolkit pump and wraps the pipe I/O, so a stop signal is acted
    // on during both the event loop and a transfer.
    ProcessStopSignals signals;
    SafeStop safeStop(signals, clock, view);
    // The lambda refers to safeStop, which is declared above and lives as long as the dialog that
    // pumps.
    toolkit.onPump = [&safeStop] { safeStop.Poll(); };
    PosixPipeIo posixPipes;
    StoppablePipeIo pipes(posixPipes, safeStop);
    LogindInhibitor inhibitor(kProgram);
    // The history record carries the chosen location; it is empty when no --printer was given.
    UpdateHistory history(kProgram, DefaultHistoryPath());
    history.SetLocation(options.printer);
    ScriptedUser user(options, toolkit, view, safeStop);
    // Observers are given in this order, so each run event reaches the history before the scripted
    // user.
    RunObservers observers({&history, &user});
    UpdateDialog dialog({.toolkit = toolkit,
                         .clock = clock,
                         .vendorLibrary = vendorLibrary_,
                         .pipes = pipes,
                         .forcedDownload = options.forced,
                         .beforeDownloadMode = [&safeStop] { safeStop.Arm(); },
                         .sleepInhibitor = inhibitor,
                         .runObserver = observers});
    // ScriptedUser plays the window's user from the options and returns the RunResult that Finish
    // turns into a status.
    return Finish(view, user.Run(dialog));
}

}  // namespace korvel::cli
