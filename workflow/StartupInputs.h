// The two start-up inputs that change the workflow: the "-frcdlm" switch and the
// "Sales.txt" marker file.
#pragma once

namespace korvel {

class ArgumentVector;

inline constexpr const char* kForcedDownloadSwitch = "-frcdlm";
inline constexpr const char* kSalesMarkerFile = "Sales.txt";

// True only when the first argument after the program name is exactly the switch.
bool ParseCommandLine(const ArgumentVector& arguments);

}  // namespace korvel
