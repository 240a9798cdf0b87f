/*
 * Tests for existence with stat, which follows symbolic links, so a dangling link counts as
 * absent.
 */
#include "platform/FileStatus.h"

#include <sys/stat.h>

namespace korvel {

bool FileExists(const std::string& name)
{
    struct stat status {};
    return stat(name.c_str(), &status) == 0;
}

}  // namespace korvel
