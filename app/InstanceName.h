// The system-wide name that a front end holds while it runs. The window tool and
// the command line share it, so that two of them never drive one printer.
#pragma once

namespace korvel {

inline constexpr const char* kSingleInstanceName = "KORVEL QL7 Update Tool";

}  // namespace korvel
