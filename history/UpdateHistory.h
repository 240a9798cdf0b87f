// The update history for support: every check and every download that a
// front end runs becomes one line of the history file. A history that cannot
// be written costs one log line and never stops an update.
#pragma once

#include "history/HistoryFile.h"
#include "workflow/RunReport.h"

#include <chrono>
#include <functional>
#include <string>

namespace korvel {

class UpdateHistory final : public RunObserver {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // path empty: there is no place for a history (see DefaultHistoryPath).
    UpdateHistory(std::string frontEnd, std::string path, WallClock now = &std::chrono::system_clock::now)
        : frontEnd_(std::move(frontEnd)), file_(std::move(path)), now_(std::move(now))
    {}

    // The location of the printer the front end chose, for every record from now on.
    void SetLocation(std::string location) { location_ = std::move(location); }

    void RunEnded(const RunReport& report) override;

private:
    std::string frontEnd_;
    HistoryFile file_;
    WallClock now_;
    std::string location_;
};

}  // namespace korvel
