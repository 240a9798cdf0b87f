#include "workflow/StepLog.h"

#include "platform/LogOutput.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace korvel {

// C-style variadic on purpose: the format attribute lets the compiler check every
// call's arguments against its format.
void LogStep(const char* format, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, arguments);
        line.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    WriteLogLine(line);
}

}  // namespace korvel
