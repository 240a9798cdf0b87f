// One printer of a bench as its run's JSON events have told of it so far.
#pragma once

#include "cli/results/RunResult.h"
#include "cli/views/ConsoleView.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvel::cli {

struct BenchPrinter {
    std::string location;
    std::string unit = {};                          // empty until its check identified it
    std::optional<ProgressSnapshot> progress = {};  // the progress window while one is open
    std::string lastMessage = {};                   // "Caption: text" on one line, as the run wrote it
    std::string verdict = {};                       // what its check found, in English until it is shown
    std::vector<ColumnRow> columns = {};            // as last shown
    std::optional<RunResult> result = {};           // from its outcome event
    // The last message's parts as the run wrote them, to be shown in the reader's language.
    std::string lastCaption = {};
    std::string lastText = {};
    bool ended = false;
    int exitStatus = 0;
    int signal = 0;  // the signal that ended its process, or 0

    // Takes one event of its run; anything that is not one is left alone.
    void Take(const nlohmann::json& event);
    // Its process ended: without an outcome it failed.
    void End(int status, int endedBySignal);
    // What it ended as; Failed while it has not ended.
    RunResult FinalResult() const;
};

}  // namespace korvel::cli
