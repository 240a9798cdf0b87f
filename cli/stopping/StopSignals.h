// The signals that ask the program to stop (Ctrl-C and the like), as events
// the program reads when it is ready, instead of a handler that runs anywhere.
#pragma once

#include <optional>

namespace korvel::cli {

class StopSignals {
public:
    virtual ~StopSignals() = default;

    // From now on the signals are caught; until then they end the program at
    // once, as they normally do.
    virtual void Catch() = 0;
    // The next signal caught and not yet taken, without waiting.
    virtual std::optional<int> Next() = 0;
};

}  // namespace korvel::cli
