#include "platform/VirtualClock.h"

namespace korvel {

void VirtualClock::Advance(std::uint32_t ms)
{
    now_ += ms;  // wraps like the real counter
    elapsed_ += ms;
}

}  // namespace korvel
