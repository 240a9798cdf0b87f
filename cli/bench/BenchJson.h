// A bench for programs: each printer's events as its own run writes them, with
// a "printer" field, then one "summary" event.
#pragma once

#include "cli/bench/BenchView.h"

#include <ostream>

namespace korvel::cli {

class BenchJson final : public BenchView {
public:
    // verbose: the runs' standard error reaches err, each line after its printer's location.
    BenchJson(std::ostream& out, std::ostream& err, bool verbose) : out_(out), err_(err), verbose_(verbose) {}

    void Started(const std::vector<BenchPrinter>& /*printers*/) override {}
    void Event(const BenchPrinter& printer, const nlohmann::json& event) override;
    void ErrorLine(const BenchPrinter& printer, const std::string& line) override;
    void Ended(const BenchPrinter& printer) override;
    void Summary(const std::vector<BenchPrinter>& printers, bool allWell) override;

private:
    std::ostream& out_;
    std::ostream& err_;
    bool verbose_;
};

}  // namespace korvel::cli
