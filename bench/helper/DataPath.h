// The tool's data path against a raw writer on the same link.
#pragma once

#include <string>

namespace korvel::bench {

// Sends the images of the package's first set `trials` times each way to the
// printer that the vendor library reaches, alternating the order: through the
// tool's transfer code (WriteDataChunks over a UsbChannel, with its progress
// window, as a download sends them) and as one write(2) per 4096-byte block on
// a pipe of its own. Returns one JSON object with the seconds each way per
// trial, all images together. Needs a QApplication and a printer in reach;
// throws std::runtime_error otherwise.
std::string MeasureDataPathJson(int trials);

}  // namespace korvel::bench
