// The simulator's names of the printer's data kinds. The printer knows five kinds
// by their command letters; the version reply carries four of them (DATA1..DATA4),
// and kind 'c' has no entry there.
#pragma once

#include "link/DataKinds.h"

#include <optional>
#include <string>

namespace korvel::sim {

// "DATA1", "DATA2", "DATA3", "DATA4", or "kind c" for the kind without a slot.
std::string KindName(DataKind kind);

// The kind named by its command letter, none for any other byte.
std::optional<DataKind> KindOfLetter(std::uint8_t letter);

// Parses "DATA1".."DATA4" (any case); none for anything else.
std::optional<DataKind> ParseKindName(const std::string& text);

}  // namespace korvel::sim
