// Faults that clang-tidy must report wherever our code sits among the system
// headers' declarations: scripts/static-analysis runs clang-tidy over this file
// as it runs it over the project's, and fails unless it reports exactly the
// findings marked below. Never built.
#include "tests/analysis/tidy_findings.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

int __korvel_count = 0;  // finding: bugprone-reserved-identifier

extern "C" {
int korvel_first(const int* values, int count)
{
    if (count > 0)  // finding: readability-braces-around-statements
        return values[0];
    return 0;
}
}

namespace korvel::tidy_findings {

struct Thing {
    std::string name;
};

std::size_t Moved(std::string text)
{
    std::string taken = std::move(text);
    return text.size() + taken.size();  // finding: bugprone-use-after-move
}

std::size_t Shown(QString text)  // finding: performance-unnecessary-value-param
{
    return static_cast<std::size_t>(text.size());
}

template <typename Container>
bool Nothing(const Container& items)
{
    return items.empty() ? true : false;  // finding: readability-simplify-boolean-expr
}

class Board {
public:
    bool Empty() const { return Nothing(rows_); }

    const std::string Top() const  // finding: readability-const-return-type
    {
        return rows_.front();
    }

private:
    std::vector<std::string> rows_;
};

const auto kLength = [](const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string line : lines) {  // finding: performance-for-range-copy
        total += line.size();
    }
    return total;
};

}  // namespace korvel::tidy_findings

template <>
struct std::hash<korvel::tidy_findings::Thing> {
    std::size_t operator()(const korvel::tidy_findings::Thing& thing) const
    {
        if (thing.name.empty())  // finding: readability-braces-around-statements
            return 0;
        return std::hash<std::string>()(thing.name);
    }
};

namespace std {  // finding: cert-dcl58-cpp
int korvel_added = 0;
}  // namespace std

TEST(TidyFindings, InsideATest)
{
    std::vector<std::string> lines{"a", "b"};
    std::size_t total = 0;
    for (const std::string line : lines) {  // finding: performance-for-range-copy
        total += line.size();
    }
    EXPECT_EQ(total, 2U);
}
