// korvel-update-cli --all: every printer that --list shows, each checked or
// updated by a run of its own (korvel-update-cli --printer LOCATION --json),
// all at once. Ctrl-C and the like are passed on to every run, so the usual
// two presses stop them all.
#pragma once

#include "cli/bench/BenchView.h"
#include "cli/run/CliOptions.h"
#include "cli/stopping/StopSignals.h"

#include <functional>
#include <ostream>
#include <string>

namespace korvel::cli {

struct BenchSetup {
    std::string program;  // this program's file, to start the runs with
    const CliOptions& options;
    BenchView& view;
    StopSignals& signals;
    std::ostream& err;  // what the listing says that is not a printer
};

// Returns the exit status: 0 when every printer ended well, some-failed when
// one did not, or the listing's own status when it found no printer or could
// not list them.
int RunBench(const BenchSetup& setup);

}  // namespace korvel::cli
