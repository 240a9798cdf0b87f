/*
 * Owns each simulated printer through a unique pointer and gives it references to the bus's clock,
 * catalogue and record, so all printers write into one record; Find numbers only the printers that
 * are present and match.
 */
#include "sim/model/PrinterBus.h"

namespace korvel::sim {

PrinterBus::PrinterBus(Clock& clock, FirmwareCatalogue catalogue)
    : clock_(clock), catalogue_(std::move(catalogue)), record_(clock)
{}

SimulatedPrinter& PrinterBus::AddPrinter(const PrinterScenario& scenario)
{
    // The count taken before the push is the new printer's index, so an index always equals the
    // printer's position.
    const int index = printerCount();
    printers_.push_back(std::make_unique<SimulatedPrinter>(index, scenario, clock_, catalogue_, record_));
    return *printers_.back();
}

SimulatedPrinter* PrinterBus::printer(int index)
{
    if (index < 0 || index >= printerCount()) {
        return nullptr;
    }
    return printers_[static_cast<std::size_t>(index)].get();
}

SimulatedPrinter* PrinterBus::Find(std::uint16_t vendorId, const std::vector<std::uint16_t>& productIds,
                                   int deviceIndex)
{
    if (deviceIndex < 0) {
        return nullptr;
    }
    int seen = 0;
    // Example: printer 0 matches but is restarting, 1 and 2 match and are present; deviceIndex 1
    // finds printer 2.
    for (const auto& printer : printers_) {
        if (printer->Matches(vendorId, productIds) && printer->IsPresent()) {
            if (seen == deviceIndex) {
                return printer.get();
            }
            ++seen;
        }
    }
    return nullptr;
}

}  // namespace korvel::sim
