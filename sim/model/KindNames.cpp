/*
 * Maps the printer's data kinds to and from their display names and command letters, using the
 * protocol's kind and letter tables.
 */
#include "sim/model/KindNames.h"

#include "link/PrinterProtocol.h"

#include <cctype>

namespace korvel::sim {

std::string KindName(DataKind kind)
{
    const auto slot = SlotOfKind(kind);
    // A kind with no slot gets the fixed name "kind c" instead of a table entry.
    return slot ? kDataKinds[*slot].name : std::string("kind c");
}

std::optional<DataKind> KindOfLetter(std::uint8_t letter)
{
    for (int code = 0; code < protocol::kDataKindCount; ++code) {
        if (protocol::kDataKindLetters[static_cast<std::size_t>(code)] == letter) {
            return static_cast<DataKind>(code);
        }
    }
    return std::nullopt;
}

std::optional<DataKind> ParseKindName(const std::string& text)
{
    // Upper-casing first lets "data2" match "DATA2".
    std::string upper;
    for (const char c : text) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const DataKindInfo& kind : kDataKinds) {
        if (upper == kind.name) {
            return kind.code;
        }
    }
    return std::nullopt;
}

}  // namespace korvel::sim
