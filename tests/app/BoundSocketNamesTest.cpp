/*
 * Checks that ParseAbstractNames takes abstract socket names from a listing laid out as Linux's
 * /proc/net/unix, and that BoundAbstractNames sees a name this process holds through
 * SingleInstance.
 */
#include "platform/BoundSocketNames.h"

#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace korvel {
namespace {

TEST(BoundSocketNamesTest, TakesAbstractPathsWithTheirSpacesAndSkipsTheRest)
{
    const std::string list =
        "Num       RefCount Protocol Flags    Type St Inode Path\n"
        "0000000000000000: 00000002 00000000 00010000 0001 01 24101 /run/dbus/system_bus_socket\n"
        "0000000000000000: 00000003 00000000 00000000 0001 03 24102\n"
        "0000000000000000: 00000002 00000000 00000000 0001 01 385550 @KORVEL QL7 Update Tool at sim:0\n"
        "0000000000000000: 00000002 00000000 00000000 0002 01 385551 @name@with@nuls";
    // Only paths starting with @ count: the first @ is dropped, later ones and spaces stay, and
    // lines with a filesystem path or no path give nothing.
    EXPECT_EQ(ParseAbstractNames(list),
              (std::vector<std::string>{"KORVEL QL7 Update Tool at sim:0", "name@with@nuls"}));
    EXPECT_TRUE(ParseAbstractNames("").empty());
    EXPECT_TRUE(ParseAbstractNames("Num RefCount\n0000: 2 0 0\n").empty());
}

TEST(BoundSocketNamesTest, SeesANameThisProcessHolds)
{
    const std::string name = "korvel bound-names test " + std::to_string(getpid());
    // The process id keeps the name apart from other runs, and the instance must live until the
    // listing is read.
    const SingleInstance held(name);
    ASSERT_TRUE(held.Claimed());
    const auto names = BoundAbstractNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_NE(std::find(names->begin(), names->end(), name), names->end());
}

}  // namespace
}  // namespace korvel
