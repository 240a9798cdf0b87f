// Where the simulator's socket lives: KORVEL_SIM_SOCKET, else
// $XDG_RUNTIME_DIR/korvel-printer-sim.sock, else /tmp/korvel-printer-sim-<uid>.sock.
// The daemon, its control command and the simulator's vendor library all follow
// these rules, so that they meet without being told.
#pragma once

#include <string>
#include <sys/types.h>

namespace korvel::sim {

inline constexpr const char* kSocketEnvironmentVariable = "KORVEL_SIM_SOCKET";

// The path from the given environment values (null or empty when unset).
std::string SocketPathFrom(const char* socketVariable, const char* runtimeDirectory, uid_t uid);

// The path from this process's environment.
std::string DefaultSocketPath();

// Longest path a Unix socket address can hold.
std::size_t MaxSocketPathLength();

}  // namespace korvel::sim
