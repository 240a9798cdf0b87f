// The control commands of a running simulator: a person's hand at the printers
// (plug, unplug, start printing, raise an error, give a fault) and a look at
// their state. Carried out on the bus; the daemon hands in the words it got.
#pragma once

#include "sim/model/PrinterBus.h"
#include "sim/wire/SimWire.h"

#include <string>
#include <vector>

namespace korvel::sim {

wire::Reply ExecuteControl(PrinterBus& bus, const std::vector<std::string>& words);

}  // namespace korvel::sim
