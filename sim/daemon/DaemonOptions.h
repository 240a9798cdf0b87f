// The daemon's command line: the scenario its printers start with, where it
// listens, where it writes its record, and how it tells a script it is ready.
#pragma once

#include "sim/model/FirmwareCatalogue.h"
#include "sim/model/PrinterScenario.h"
#include "sim/replay/ReplayScript.h"

#include <optional>
#include <string>
#include <vector>

namespace korvel::sim {

inline constexpr int kMaxPrinters = 16;

struct DaemonOptions {
    std::string socketPath;  // empty: the usual rules of SocketPath.h
    int printers = 1;
    PrinterScenario scenario;  // printer 0; later ones count their unit number up
    FirmwareCatalogue catalogue = FirmwareCatalogue::Default();
    std::string recordPath;  // empty: no record file
    std::string replayPath;  // empty: printer 0 answers on its own
    AfterMismatch afterMismatch = AfterMismatch::Stop;
    int readyFd = -1;
    bool help = false;

    // The scenario of printer index.
    PrinterScenario ScenarioOf(int index) const;
};

struct ParsedOptions {
    std::optional<DaemonOptions> options;
    std::string error;  // set when options is empty
};

// args without the program name. Accepts "--name value" and "--name=value".
ParsedOptions ParseDaemonOptions(const std::vector<std::string>& args);

std::string DaemonUsage();

}  // namespace korvel::sim
