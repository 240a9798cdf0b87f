// Table-driven cases known by their `name` field: in the test's name, and in
// what gtest prints for a parameter, which would otherwise be a dump of its bytes.
//
// A file whose table rows have a name brings the printer into the namespace of
// its row struct, where gtest's lookup finds it:
//     using korvel::testing::PrintTo;
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace korvel::testing {

template <typename Case>
concept NamedCase = requires(const Case& row)
{
    {
        row.name
        } -> std::convertible_to<std::string_view>;
};

struct CaseName {
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(std::string_view(info.param.name));
    }
};

// More constrained than gtest's own catch-all PrintTo, so chosen over it.
template <NamedCase Case>
void PrintTo(const Case& row, std::ostream* os)
{
    *os << std::string_view(row.name);
}

}  // namespace korvel::testing
