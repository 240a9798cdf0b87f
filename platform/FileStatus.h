// The file-status probe of the start-up inputs.
#pragma once

#include <string>

namespace korvel {

// True when an entry of that name, file or directory, exists. A relative name is
// taken relative to the current working directory. Nothing is read.
bool FileExists(const std::string& name);

}  // namespace korvel
