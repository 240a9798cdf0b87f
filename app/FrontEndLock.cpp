#include "app/FrontEndLock.h"

#include "platform/BoundSocketNames.h"

#include <algorithm>

namespace korvel {
namespace {

constexpr const char* kPrinterInfix = " at ";

// Each side takes its own name first and only then looks for the other's, so
// of two that start at the same moment at least one sees the other: both may
// give way, never both go on.
bool AnyBound(const std::vector<std::string>& names, const std::string& prefix, bool wholeName)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return wholeName ? name == prefix : name.rfind(prefix, 0) == 0;
    });
}

}  // namespace

FrontEndLock::FrontEndLock(const std::string& baseName, const std::string& printer)
{
    if (printer.empty()) {
        LockEveryPrinter(baseName);
    } else {
        LockOnePrinter(baseName, printer);
    }
    if (refusal_ != LockRefusal::None) {
        name_.reset();
    }
}

std::string FrontEndLock::PrinterName(const std::string& baseName, const std::string& printer)
{
    return baseName + kPrinterInfix + printer;
}

void FrontEndLock::LockEveryPrinter(const std::string& baseName)
{
    name_ = std::make_unique<SingleInstance>(baseName);
    if (!name_->Claimed()) {
        refusal_ = LockRefusal::Unchosen;
        return;
    }
    // Unreadable, nothing can be seen: the machine-wide name alone then rules,
    // as it always has.
    const auto bound = BoundAbstractNames();
    if (bound && AnyBound(*bound, baseName + kPrinterInfix, false)) {
        refusal_ = LockRefusal::SomePrinter;
    }
}

void FrontEndLock::LockOnePrinter(const std::string& baseName, const std::string& printer)
{
    name_ = std::make_unique<SingleInstance>(PrinterName(baseName, printer));
    if (!name_->Claimed()) {
        refusal_ = LockRefusal::SamePrinter;
        return;
    }
    if (const auto bound = BoundAbstractNames()) {
        if (AnyBound(*bound, baseName, true)) {
            refusal_ = LockRefusal::Unchosen;
        }
        return;
    }
    // Nothing can be seen: whether the machine-wide name is free can still be
    // learnt by taking it for a moment.
    if (!SingleInstance(baseName).Claimed()) {
        refusal_ = LockRefusal::Unchosen;
    }
}

}  // namespace korvel
