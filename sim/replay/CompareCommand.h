// korvel-printer-sim compare EXPECTED ACTUAL: where two recordings of a session
// first part, for a person reading a user's trace against a good session.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvel::sim {

// Exit status: 0 when every transfer matches, 1 at a difference, 2 when a
// file cannot be read or is damaged, or the command line is wrong.
int RunCompare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace korvel::sim
