// A bench for people. On a terminal, one line per printer, redrawn in place:
// its location, then its progress bar, its last message or how it ended.
// Elsewhere, plain lines, each starting with the printer's location. At the
// end, the table of every printer's versions and result.
#pragma once

#include "cli/bench/BenchView.h"
#include "cli/views/TerminalLine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace korvel::cli {

class BenchText final : public BenchView {
public:
    // terminal describes out when it is a terminal; verbose: the runs' standard
    // error reaches err, each line after its printer's location.
    BenchText(std::ostream& out, std::ostream& err, std::optional<TerminalLine> terminal, bool verbose);

    void Started(const std::vector<BenchPrinter>& printers) override;
    void Event(const BenchPrinter& printer, const nlohmann::json& event) override;
    void ErrorLine(const BenchPrinter& printer, const std::string& line) override;
    void Ended(const BenchPrinter& printer) override;
    void Summary(const std::vector<BenchPrinter>& printers, bool allWell) override;

    static constexpr std::uint32_t kPlainLineIntervalMs = 1000;

private:
    bool Board() const { return terminal_ && !terminal_->lineUp.empty(); }
    void Redraw();
    void WritePlain(const BenchPrinter& printer, const nlohmann::json& event);
    void WriteAboveBoard(const std::string& line);

    std::ostream& out_;
    std::ostream& err_;
    std::optional<TerminalLine> terminal_;
    bool verbose_;
    // The board: every printer as last told, and how many lines are on screen.
    std::vector<const BenchPrinter*> printers_;
    std::size_t locationWidth_ = 0;
    std::size_t linesOnScreen_ = 0;
    std::string lastBoard_;  // its lines as last drawn: an event that changes none draws nothing
    // Plain: each printer's progress as last written (stage and time).
    std::map<std::string, ProgressSnapshot> plainProgress_;
};

// The table at the end: location, unit, each kind's version before and after, result.
std::string BenchTable(const std::vector<BenchPrinter>& printers);

}  // namespace korvel::cli
