// How one printer check or one download ended, told to an observer when the
// run is over: the printer, the columns of the window and the messages shown.
// A history or a front end reads this rather than scraping texts.
#pragma once

#include "link/DataKinds.h"

#include <array>
#include <string>
#include <vector>

namespace korvel {

enum class RunKind { Check, Download };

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
    std::array<RunKindColumns, kDataKindSlotCount> kinds = {};
    std::vector<RunMessage> messages = {};  // in the order shown
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Called once at the end of every run, however it ended. Must not throw.
    virtual void RunEnded(const RunReport& report) = 0;
};

// Hears nothing.
RunObserver& NoRunObserver();

}  // namespace korvel
