#include "workflow/StepLog.h"

#include <cstdarg>
#include <cstdio>

namespace korvel {

// C-style variadic on purpose: the format attribute lets the compiler check every
// call's arguments against its format.
void LogStep(const char* format, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace korvel
