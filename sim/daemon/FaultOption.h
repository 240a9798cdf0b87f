// Faults named in words, as the daemon's --fault option and the control command
// take them: "vanish=DATA2:1048576", "stall=DATA2:299008", "stop-reading", ...
#pragma once

#include "sim/model/PrinterScenario.h"

#include <string>

namespace korvel::sim {

// Applies one named fault to the scenario; "none" clears every fault. Returns
// what is wrong with the text, or an empty string when it was applied.
std::string ApplyFaultOption(const std::string& option, PrinterScenario& scenario);

// One line per fault name, for --help.
std::string FaultOptionHelp();

}  // namespace korvel::sim
