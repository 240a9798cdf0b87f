// Names parameterised cases after their table row's name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korvel::sim::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const
    {
        return row.param.name;
    }
};

}  // namespace korvel::sim::testing
