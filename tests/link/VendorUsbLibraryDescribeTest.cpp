// The optional entry point: bound when the library exports it, and never a
// reason to refuse a library that does not.
#include "link/VendorUsbLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

const std::string kStubs = STUB_LIBS;

TEST(VendorUsbLibraryDescribe, BoundWhenExportedAndNoConditionOfTheBinding)
{
    const struct {
        const char* name;
        const char* folder;
        bool bound;
        bool describes;
    } cases[] = {
        {"all five and PrnChanDescribe", "describing", true, true},
        {"all five, from a library that cannot describe", "complete", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VendorUsbLibrary library;
        EXPECT_EQ(library.Bind(kStubs + "/" + c.folder + "/libPrnChan.so"), c.bound);
        EXPECT_EQ(library.IsBound(), c.bound);
        EXPECT_EQ(library.Describe != nullptr, c.describes);
    }
}

}  // namespace
}  // namespace korvel
