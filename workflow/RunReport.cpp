#include "workflow/RunReport.h"

namespace korvel {
namespace {

class NoObserver final : public RunObserver {
public:
    void RunEnded(const RunReport& /*report*/) override {}
};

}  // namespace

RunObserver& NoRunObserver()
{
    static NoObserver none;
    return none;
}

}  // namespace korvel
