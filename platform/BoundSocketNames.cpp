#include "platform/BoundSocketNames.h"

#include <fstream>
#include <sstream>

namespace korvel {
namespace {

// Num RefCount Protocol Flags Type St Inode, then the path when there is one.
constexpr int kFieldsBeforePath = 7;

// The path of one line: what follows the seventh field and one space. A path
// may hold spaces, so it is the rest of the line.
std::string_view PathOf(std::string_view line)
{
    std::size_t at = 0;
    for (int field = 0; field < kFieldsBeforePath; ++field) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) {
            return {};
        }
        at = line.find(' ', at);
        if (at == std::string_view::npos) {
            return {};
        }
    }
    return line.substr(at + 1);
}

}  // namespace

std::vector<std::string> ParseAbstractNames(std::string_view procNetUnix)
{
    std::vector<std::string> names;
    std::size_t start = procNetUnix.find('\n');  // past the heading
    while (start != std::string_view::npos && start + 1 < procNetUnix.size()) {
        const std::size_t end = procNetUnix.find('\n', start + 1);
        const std::string_view line =
            procNetUnix.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (const std::string_view path = PathOf(line); !path.empty() && path[0] == '@') {
            names.emplace_back(path.substr(1));
        }
        start = end;
    }
    return names;
}

std::optional<std::vector<std::string>> BoundAbstractNames()
{
    std::ifstream list("/proc/net/unix");
    if (!list) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << list.rdbuf();
    if (list.bad()) {
        return std::nullopt;
    }
    return ParseAbstractNames(text.str());
}

}  // namespace korvel
