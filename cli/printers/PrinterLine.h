// One printer as the vendor library describes it (PrnChanDescribe's object),
// as one line for a person: where it is plugged in, its ids, how the USB
// library would reach it, and whether it can be opened or why not.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace korvel::cli {

// Without its line break. The object is the library's, so anything may be in
// it: a missing required field shows as "?", a field of an unexpected type or
// of the library's own as key=value, and every text escaped for a terminal.
std::string PrinterLineText(const nlohmann::ordered_json& description);

}  // namespace korvel::cli
