// What the harness needs to know of the package to compute a download's
// physical limit: the fixed waits of a run and the bytes it sends.
#pragma once

#include <cstdint>
#include <string>

namespace korvel::bench {

// One JSON object: the fixed waits of a normal and of a forced ("-frcdlm")
// download, the bytes of the images and the padded bytes sent, the kinds'
// time limits, and the pauses before the first version request of the check.
std::string PackageFactsJson();

}  // namespace korvel::bench
