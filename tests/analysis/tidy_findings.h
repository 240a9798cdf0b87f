// Faults that clang-tidy must report in a header of ours. Never built.
#pragma once

#include <string>

namespace korvel::tidy_findings {

inline std::string Label(const std::string& name)
{
    if (name.empty()) {
        return "none";
    } else {  // finding: readability-else-after-return
        return name;
    }
}

}  // namespace korvel::tidy_findings
