// Names of the printer's data kinds and where each one sits in the version reply.
// The printer knows five kinds by their command letters; the version reply carries
// four of them (DATA1..DATA4), and kind 'c' has no entry there.
#pragma once

#include "link/PrinterReplies.h"

#include <optional>
#include <string>

namespace korvel::sim {

inline constexpr int kVersionSlotCount = 4;  // DATA1..DATA4 in the version reply

// "DATA1", "DATA2", "DATA3", "DATA4", or "kind c" for the kind without a slot.
std::string KindName(DataKind kind);

// Index of the kind in the version reply (0..3), none for kind 'c'.
std::optional<int> VersionSlot(DataKind kind);

// The kind whose version sits at slot 0..3.
DataKind KindOfSlot(int slot);

// The kind named by its command letter, none for any other byte.
std::optional<DataKind> KindOfLetter(std::uint8_t letter);

// Parses "DATA1".."DATA4" (any case); none for anything else.
std::optional<DataKind> ParseKindName(const std::string& text);

}  // namespace korvel::sim
