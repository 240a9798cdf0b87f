#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace korvel::testing {

// A new, empty folder in the temporary directory whose name starts with `name`.
inline std::string MakeTemporaryFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    return pattern;
}

}  // namespace korvel::testing
