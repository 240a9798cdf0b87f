// A channel over the fake vendor library and scripted pipes on virtual time,
// with its identifiers set as the package sets them.
#pragma once

#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "platform/VirtualClock.h"
#include "tests/link/FakePipeIo.h"
#include "tests/link/FakeVendorLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvel::test {

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
    {
        FakeVendorLibrary::BindTo(library);
        channel.SetIds("1F0C", "52A7");
    }

    void OpenChannel()
    {
        ASSERT_TRUE(channel.Open());
        vendor.calls.clear();
    }

    int WriteHandle() const { return vendor.HandleOf("PIPE00", 0); }
    int ReadHandle() const { return vendor.HandleOf("PIPE01", 0); }

    // Handles the vendor library gave out that nobody has closed yet.
    std::vector<int> LeftOpen() const
    {
        std::vector<int> open;
        for (int handle : vendor.openedHandles) {
            if (std::count(pipes.closed.begin(), pipes.closed.end(), handle) == 0) {
                open.push_back(handle);
            }
        }
        return open;
    }

    VirtualClock clock;
    FakePipeIo pipes{clock};
    FakeVendorLibrary vendor;
    VendorUsbLibrary library;
    UsbChannel channel{library, pipes, clock};  // last, so it closes its pipes first
};

}  // namespace korvel::test
