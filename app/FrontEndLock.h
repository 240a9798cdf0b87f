// Which front ends may drive printers at the same time. One that has chosen no
// printer (the window tool, the command line without --printer) holds the
// machine-wide name and runs alone. One that has chosen a printer holds a name
// for that printer's location instead: several run side by side, one per
// printer, and none of them beside a front end that has chosen no printer.
// The names are abstract sockets, so they hold for every user of the machine
// and go with their process, however it ends.
#pragma once

#include "platform/SingleInstance.h"

#include <memory>
#include <string>

namespace korvel {

enum class LockRefusal {
    None,
    Unchosen,     // a front end that has chosen no printer runs
    SamePrinter,  // another front end has chosen this printer
    SomePrinter,  // a front end that has chosen a printer runs (only an unchosen one hears this)
};

class FrontEndLock {
public:
    // printer: the chosen location, or empty for none. baseName: the
    // machine-wide single-instance name (tests give one of their own).
    FrontEndLock(const std::string& baseName, const std::string& printer);

    bool Held() const { return refusal_ == LockRefusal::None; }
    LockRefusal Refusal() const { return refusal_; }

    // The name held for a chosen printer.
    static std::string PrinterName(const std::string& baseName, const std::string& printer);

private:
    void LockOnePrinter(const std::string& baseName, const std::string& printer);
    void LockEveryPrinter(const std::string& baseName);

    std::unique_ptr<SingleInstance> name_;
    LockRefusal refusal_ = LockRefusal::None;
};

}  // namespace korvel
