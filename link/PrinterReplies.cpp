// Decoded reply values.
#include "link/PrinterReplies.h"

#include <cstring>

namespace korvel {

std::string DataVersion::Text() const
{
    // Bounded, so a field filled to its last byte still reads safely.
    return std::string(text, strnlen(text, sizeof text));
}

}  // namespace korvel
