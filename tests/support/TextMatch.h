// Small text tests that the test files share.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::testing {

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Whether any of the texts holds the fragment.
inline bool AnyContains(const std::vector<std::string>& texts, const std::string& fragment)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&fragment](const std::string& text) { return text.find(fragment) != std::string::npos; });
}

// The text's lines, without their line breaks.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace korvel::testing
