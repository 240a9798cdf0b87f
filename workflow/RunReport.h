// How one printer check or one download ended, told to observers when the
// run is over: the printer, the columns, the messages shown and the outcome.
// A history or a front end reads this rather than scraping texts, and takes
// the outcome from here rather than working it out from message ids.
#pragma once

#include "link/DataKinds.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

enum class RunKind { Check, Download };

// How a run ended.
enum class RunOutcome {
    UpdateAvailable,  // check: the printer was accepted and needs the package
    UpToDate,         // the printer already holds the package's firmware
    Updated,          // download: sent, verified, and "Success!" shown
    NoPrinter,
    SeveralPrinters,
    PrinterBusy,     // printing, or reporting an error
    NotCompatible,   // a unit or firmware this package may not update
    TimeOut,         // the data was not taken within its time limit
    TransferFailed,  // a command, a reply or the data failed, or the read-back differs
    Failed,          // anything else; the message says what
};

struct RunMessage {
    int id = 0;  // string-table id of the main text
    std::string caption;
    std::string text;
};

// One data kind's row; empty texts are empty fields.
struct RunKindColumns {
    std::string kind;  // "DATA1(M)" ...
    std::string packageVersion;
    std::string packageChecksum;
    std::string beforeVersion;
    std::string beforeChecksum;
    std::string afterVersion;
    std::string afterChecksum;
};

struct RunReport {
    RunKind kind = RunKind::Check;
    bool forced = false;     // "-frcdlm"
    bool salesMode = false;  // "Sales.txt" present
    // As the printer identified itself; empty when identification was skipped
    // or failed.
    std::string unitNumber = {};
    std::string typeLetter = {};
    int activeSet = 0;  // 0 while no version read has chosen a set
    // The package set in use and the printer's versions before and after.
    std::array<RunKindColumns, kDataKindSlotCount> kinds = {};
    std::vector<RunMessage> messages = {};  // in the order shown
    // What the window's columns show when the run ends, as raw texts: a field
    // the run has cleared but not shown again keeps its old text there, and the
    // package's columns stay empty until a check has accepted a printer.
    std::array<RunKindColumns, kDataKindSlotCount> shown = {};
    // Check: the printer was accepted, so Download is enabled.
    bool accepted = false;
    RunOutcome outcome = RunOutcome::Failed;
};

// The failure a message reports, by its string-table id; none for a message
// that reports no failure ("newest version", "Success!").
std::optional<RunOutcome> FailureOfMessage(int messageId);
// The first message that reports a failure decides; then what the run achieved.
RunOutcome DecideOutcome(const RunReport& report);

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Called once at the end of every run, however it ended. Must not throw.
    virtual void RunEnded(const RunReport& report) = 0;
};

// Hears nothing.
RunObserver& NoRunObserver();

// Tells each of several observers, in order.
class RunObservers final : public RunObserver {
public:
    explicit RunObservers(std::vector<RunObserver*> observers) : observers_(std::move(observers)) {}
    void RunEnded(const RunReport& report) override;

private:
    std::vector<RunObserver*> observers_;
};

}  // namespace korvel
