/*
 * Runs the bench. A first child run lists the printers, then one child run per location is started
 * at once. A single loop passes caught stop signals to every child and polls all their pipes. A
 * standard-output line that parses as a JSON object updates its printer and reaches the view as an
 * event; every other line, and every standard-error line, reaches it as an error line. A printer
 * ends when both its pipes have closed, and the summary comes once no child is running.
 */
#include "cli/bench/BenchRun.h"

#include "cli/bench/PrinterProcess.h"
#include "cli/run/CliOptions.h"
#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"
#include "workflow/StartupInputs.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace korvel::cli {
namespace {

using nlohmann::json;

// How often a bench looks at the stop signals while its runs are quiet.
constexpr int kPollIntervalMs = 100;

std::vector<std::string> RunArguments(const BenchSetup& setup, const std::string& location)
{
    // E.g. forced and download give: program, kForcedDownloadSwitch, --printer, LOCATION, --json,
    // --download.
    std::vector<std::string> arguments{setup.program};
    // It counts only as the first argument.
    if (setup.options.forced) {
        arguments.emplace_back(kForcedDownloadSwitch);
    }
    arguments.insert(arguments.end(), {"--printer", location, "--json"});
    if (setup.options.download) {
        arguments.emplace_back("--download");
    }
    if (setup.options.verbose) {
        arguments.emplace_back("--verbose");
    }
    return arguments;
}

// Runs to its end, every line of both outputs to its handler.
void Drain(PrinterProcess& process, const std::function<void(const std::string&)>& onOut,
           const std::function<void(const std::string&)>& onErr)
{
    std::vector<std::string> lines;
    // Loops until both pipes have closed. poll waits with no time-out, because nothing else needs
    // doing meanwhile.
    while (process.out().open() || process.err().open()) {
        std::array<pollfd, 2> fds{{{process.out().fd(), POLLIN, 0}, {process.err().fd(), POLLIN, 0}}};
        // An interrupted poll is simply retried; any other failure stops the reading, and the
        // process is still reaped below.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t which = 0; which < fds.size(); ++which) {
            LineReader& reader = which == 0 ? process.out() : process.err();
            if (reader.open() && fds[which].revents != 0) {
                lines.clear();
                reader.Read(lines);
                std::for_each(lines.begin(), lines.end(), which == 0 ? onOut : onErr);
            }
        }
    }
    process.Reap();
}

// The locations --list shows, or the listing's status when it shows none.
int ListLocations(const BenchSetup& setup, std::vector<std::string>& locations)
{
    std::vector<std::string> arguments{setup.program, "--list", "--json"};
    if (setup.options.verbose) {
        arguments.emplace_back("--verbose");
    }
    std::string error;
    auto listing = PrinterProcess::Start(arguments, error);
    if (!listing) {
        setup.err << "korvel-update-cli: " << error << '\n';
        return ExitStatus(RunResult::Failed);
    }
    Drain(
        *listing,
        [&](const std::string& line) {
            const json object = json::parse(line, nullptr, false);
            const auto location = object.is_object() ? object.find("location") : object.end();
            // Only a line with a location string that IsLocation accepts becomes a printer. Any
            // other line is reported, cut to 200 bytes, and left out.
            if (location != object.end() && location->is_string() && IsLocation(location->get<std::string>())) {
                locations.push_back(location->get<std::string>());
            } else {
                setup.err << "korvel-update-cli: "
                          << ShownLine(
                                 KORVEL_TRANSLATE_NOOP("CommandLine",
                                                       "a printer without a location one can choose is left out: %1"),
                                 line.substr(0, 200))
                          << '\n';
            }
        },
        [&](const std::string& line) { setup.err << line << '\n'; });
    setup.err << std::flush;
    // A failing listing passes on its own status even if it named printers; a listing that
    // succeeded but named none counts as Failed.
    if (listing->end()->status != 0) {
        return listing->end()->status;
    }
    return locations.empty() ? ExitStatus(RunResult::Failed) : 0;
}

class Bench {
public:
    Bench(const BenchSetup& setup, const std::vector<std::string>& locations) : setup_(setup)
    {
        for (const std::string& location : locations) {
            printers_.push_back({.location = location});
        }
    }

    bool Run()
    {
        setup_.view.Started(printers_);
        processes_.reserve(printers_.size());
        for (BenchPrinter& printer : printers_) {
            std::string error;
            // processes_[i] belongs to printers_[i]: a start that fails still pushes an empty
            // slot, which Poll and Read skip.
            processes_.push_back(PrinterProcess::Start(RunArguments(setup_, printer.location), error));
            if (!processes_.back()) {
                setup_.view.ErrorLine(printer, error);
                // A run that could not start ends at once as failed, with no signal, and the view
                // hears of it straight away.
                printer.End(ExitStatus(RunResult::Failed), 0);
                setup_.view.Ended(printer);
            }
        }
        // Signals are passed on before each poll, so with the 100 ms time-out a Ctrl-C reaches
        // quiet runs within about a tenth of a second.
        while (std::any_of(processes_.begin(), processes_.end(), [](const auto& p) { return p && p->Running(); })) {
            PassOnSignals();
            Poll();
        }
        const bool allWell = std::all_of(printers_.begin(), printers_.end(), [this](const BenchPrinter& printer) {
            // EndedWell is given the download option, so what counts as ending well depends on
            // whether updates were asked for.
            return EndedWell(printer.FinalResult(), setup_.options.download);
        });
        setup_.view.Summary(printers_, allWell);
        return allWell;
    }

private:
    void PassOnSignals()
    {
        // Empties the queue of caught signals and sends each one to every child that started, in
        // the order they were caught. A second Ctrl-C therefore reaches each run as its own second
        // press.
        while (const auto signal = setup_.signals.Next()) {
            for (const auto& process : processes_) {
                if (process) {
                    process->Signal(*signal);
                }
            }
        }
    }

    void Poll()
    {
        std::vector<pollfd> fds;
        std::vector<std::pair<std::size_t, bool>> owners;  // printer, standard output
        for (std::size_t index = 0; index < processes_.size(); ++index) {
            // Ended children are not polled, and a child with one pipe closed is polled on the
            // open one only.
            if (!processes_[index] || !processes_[index]->Running()) {
                continue;
            }
            for (const bool isOut : {true, false}) {
                const LineReader& reader = isOut ? processes_[index]->out() : processes_[index]->err();
                if (reader.open()) {
                    fds.push_back({reader.fd(), POLLIN, 0});
                    owners.emplace_back(index, isOut);
                }
            }
        }
        // On a time-out or a failed poll it returns, so Run can pass on signals and poll again.
        if (poll(fds.data(), fds.size(), kPollIntervalMs) <= 0) {
            return;
        }
        for (std::size_t at = 0; at < fds.size(); ++at) {
            if (fds[at].revents != 0) {
                Read(owners[at].first, owners[at].second);
            }
        }
    }

    void Read(std::size_t index, bool isOut)
    {
        PrinterProcess& process = *processes_[index];
        BenchPrinter& printer = printers_[index];
        std::vector<std::string> lines;
        (isOut ? process.out() : process.err()).Read(lines);
        for (const std::string& line : lines) {
            // Standard-error lines are never parsed. They become error lines as they are, as does
            // any standard-output line that is not a JSON object.
            const json event = isOut ? json::parse(line, nullptr, false) : json(json::value_t::discarded);
            if (event.is_object()) {
                printer.Take(event);
                setup_.view.Event(printer, event);
            } else {
                setup_.view.ErrorLine(printer, line);
            }
        }
        // The child is reaped only once both pipes have closed, so its status is read once and the
        // printer ends once.
        if (!process.out().open() && !process.err().open()) {
            process.Reap();
            printer.End(process.end()->status, process.end()->signal);
            setup_.view.Ended(printer);
        }
    }

    const BenchSetup& setup_;
    std::vector<BenchPrinter> printers_;
    std::vector<std::optional<PrinterProcess>> processes_;
};

}  // namespace

int RunBench(const BenchSetup& setup)
{
    // Catch comes first, so a stop during the listing is still waiting for the Next check below.
    setup.signals.Catch();
    std::vector<std::string> locations;
    if (const int status = ListLocations(setup, locations); status != 0) {
        return status;
    }
    // A Ctrl-C while the printers were listed: no run has started to hear it.
    if (setup.signals.Next()) {
        return ExitStatus(RunResult::Stopped);
    }
    Bench bench(setup, locations);
    // Bench.Run returns whether every printer ended well.
    return bench.Run() ? 0 : ExitStatus(RunResult::SomeFailed);
}

}  // namespace korvel::cli
