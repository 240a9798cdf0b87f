// The simulated USB bus: the printers plugged into it, the catalogue of images
// they recognise and the one record of everything they saw. Printers are found
// the way the vendor library numbers them: the n-th present printer that matches
// the vendor id and one of the product ids.
#pragma once

#include "sim/model/FirmwareCatalogue.h"
#include "sim/model/SimulatedPrinter.h"
#include "sim/model/TransferRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvel {
class Clock;
}

namespace korvel::sim {

class PrinterBus {
public:
    explicit PrinterBus(Clock& clock, FirmwareCatalogue catalogue = FirmwareCatalogue::Default());
    PrinterBus(const PrinterBus&) = delete;
    PrinterBus& operator=(const PrinterBus&) = delete;

    // The new printer takes the next index, from 0.
    SimulatedPrinter& AddPrinter(const PrinterScenario& scenario = PrinterScenario{});

    int printerCount() const { return static_cast<int>(printers_.size()); }
    // Null for an index outside 0..printerCount()-1.
    SimulatedPrinter* printer(int index);

    // The deviceIndex-th present printer that matches; null when there is none.
    SimulatedPrinter* Find(std::uint16_t vendorId, const std::vector<std::uint16_t>& productIds, int deviceIndex);

    FirmwareCatalogue& catalogue() { return catalogue_; }
    TransferRecord& record() { return record_; }
    const TransferRecord& record() const { return record_; }
    Clock& clock() { return clock_; }

private:
    Clock& clock_;
    FirmwareCatalogue catalogue_;
    TransferRecord record_;
    std::vector<std::unique_ptr<SimulatedPrinter>> printers_;
};

}  // namespace korvel::sim
