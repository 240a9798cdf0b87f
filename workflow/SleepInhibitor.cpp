/*
 * Supplies one shared inhibitor whose Inhibit always returns null, so callers go on without a
 * lock.
 */
#include "workflow/SleepInhibitor.h"

namespace korvel {
namespace {

class NoInhibitor final : public SleepInhibitor {
public:
    std::unique_ptr<Lock> Inhibit() override { return nullptr; }
};

}  // namespace

SleepInhibitor& NoSleepInhibitor()
{
    static NoInhibitor none;
    return none;
}

}  // namespace korvel
