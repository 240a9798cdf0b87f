/*
 * Reads the forced-download switch; a missing first argument or any other text gives false.
 */
#include "workflow/StartupInputs.h"

#include "platform/ArgumentVector.h"

namespace korvel {

bool ParseCommandLine(const ArgumentVector& arguments)
{
    const auto& all = arguments.Arguments();
    return all.size() >= 2 && all[1] == kForcedDownloadSwitch;
}

}  // namespace korvel
