// What the command line shows of a bench: every printer's run as it goes, and
// a summary at the end; a view turns it into text for people or JSON for
// programs.
#pragma once

#include "cli/bench/BenchPrinter.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace korvel::cli {

class BenchView {
public:
    virtual ~BenchView() = default;

    // Every printer of the bench, before any of them has said anything.
    virtual void Started(const std::vector<BenchPrinter>& printers) = 0;
    // One event of a printer's run, once the printer has taken it.
    virtual void Event(const BenchPrinter& printer, const nlohmann::json& event) = 0;
    // A line of a printer's run on its standard error, or one that was no event.
    virtual void ErrorLine(const BenchPrinter& printer, const std::string& line) = 0;
    virtual void Ended(const BenchPrinter& printer) = 0;
    // allWell: every printer ended well (the bench's status 0, else some-failed).
    virtual void Summary(const std::vector<BenchPrinter>& printers, bool allWell) = 0;
};

}  // namespace korvel::cli
