#include "app/FrontEndLock.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvel {
namespace {

using korvel::testing::PrintTo;

// A name of this test's own, so that a tool running on the machine is not in the way.
std::string BaseName()
{
    return "korvel front-end lock test " + std::to_string(getpid());
}

struct LockCase {
    const char* name;
    const char* running;  // the printer the first front end chose; "" for none
    const char* starting;
    LockRefusal refusal;
};

class FrontEndLockRules : public ::testing::TestWithParam<LockCase> {};

TEST_P(FrontEndLockRules, SecondFrontEnd)
{
    const LockCase& c = GetParam();
    const FrontEndLock first(BaseName(), c.running);
    ASSERT_TRUE(first.Held());
    const FrontEndLock second(BaseName(), c.starting);
    EXPECT_EQ(second.Refusal(), c.refusal);
    EXPECT_EQ(second.Held(), c.refusal == LockRefusal::None);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEndLockRules,
                         ::testing::Values(LockCase{"UnchosenBesideUnchosen", "", "", LockRefusal::Unchosen},
                                           LockCase{"ChosenBesideUnchosen", "", "sim:0", LockRefusal::Unchosen},
                                           LockCase{"UnchosenBesideChosen", "sim:0", "", LockRefusal::SomePrinter},
                                           LockCase{"SamePrinter", "usb:1-3.2", "usb:1-3.2", LockRefusal::SamePrinter},
                                           LockCase{"OtherPrinter", "usb:1-3.2", "usb:1-3.1", LockRefusal::None},
                                           LockCase{"PrinterWhoseNameStartsTheSame", "sim:1", "sim:10",
                                                    LockRefusal::None}),
                         testing::CaseName{});

TEST(FrontEndLockTest, ARefusedFrontEndHoldsNothingAndAnEndedOneLeavesNothing)
{
    {
        const FrontEndLock chosen(BaseName(), "sim:0");
        ASSERT_TRUE(chosen.Held());
        const FrontEndLock refused(BaseName(), "");
        ASSERT_FALSE(refused.Held());
        // The refused one let go of the machine-wide name at once.
        EXPECT_TRUE(FrontEndLock(BaseName(), "sim:1").Held());
    }
    EXPECT_TRUE(FrontEndLock(BaseName(), "").Held());
    EXPECT_TRUE(FrontEndLock(BaseName(), "sim:0").Held());
}

}  // namespace
}  // namespace korvel
