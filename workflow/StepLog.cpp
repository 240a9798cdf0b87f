#include "workflow/StepLog.h"

#include <cstdarg>
#include <cstdio>

namespace korvel {

void LogStep(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace korvel
