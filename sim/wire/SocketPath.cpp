/*
 * Resolves the simulator's socket path in a fixed order: an explicit variable, then the runtime
 * directory, then a per-user file in /tmp. SocketPathFrom takes these values as arguments, so its
 * rules can be applied without reading this process's environment.
 */
#include "sim/wire/SocketPath.h"

#include <cstdlib>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::sim {
namespace {

bool IsSet(const char* value)
{
    // An empty value counts as unset, so a variable that is exported but blank falls through to
    // the next rule.
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string SocketPathFrom(const char* socketVariable, const char* runtimeDirectory, uid_t uid)
{
    if (IsSet(socketVariable)) {
        return socketVariable;
    }
    if (IsSet(runtimeDirectory)) {
        return std::string(runtimeDirectory) + "/korvel-printer-sim.sock";
    }
    return "/tmp/korvel-printer-sim-" + std::to_string(uid) + ".sock";
}

std::string DefaultSocketPath()
{
    return SocketPathFrom(std::getenv(kSocketEnvironmentVariable), std::getenv("XDG_RUNTIME_DIR"), getuid());
}

std::size_t MaxSocketPathLength()
{
    return sizeof(sockaddr_un::sun_path) - 1;
}

}  // namespace korvel::sim
