// "korvel-printer-sim ctl ...": sends one control command to the running daemon
// and prints its answer.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvel::sim {

// args after "ctl". Exit status: 0 done, 1 refused by the daemon, 2 no daemon
// or bad usage.
int RunControlClient(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvel::sim
