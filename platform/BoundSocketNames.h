// The abstract Unix socket names that are bound in this network namespace, as
// the kernel lists them in /proc/net/unix: a way to see which single-instance
// names are held without taking them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Empty when the list cannot be read.
std::optional<std::vector<std::string>> BoundAbstractNames();

// The abstract names of a /proc/net/unix text, without their leading '@'.
std::vector<std::string> ParseAbstractNames(std::string_view procNetUnix);

}  // namespace korvel
