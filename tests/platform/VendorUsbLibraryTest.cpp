// Binding the vendor library: all five names or nothing.
#include "link/VendorUsbLibrary.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

const std::string kStubs = STUB_LIBS;

TEST(VendorUsbLibraryTest, CompleteLibraryBindsAllFiveEntryPoints)
{
    VendorUsbLibrary library;
    ASSERT_TRUE(library.Bind(kStubs + "/complete/libPrnChan.so"));
    EXPECT_NE(library.SetVenderID, nullptr);
    EXPECT_NE(library.SetProductID, nullptr);
    EXPECT_NE(library.UsbOpenCont, nullptr);
    EXPECT_NE(library.UsbOpenBulk, nullptr);
    EXPECT_NE(library.UsbDeviceIoControl, nullptr);
    // What the start-up log names as the library in use.
    EXPECT_EQ(library.module->Path(), kStubs + "/complete/libPrnChan.so");
}

TEST(VendorUsbLibraryTest, MissingUnusedEntryPointStillFailsTheBinding)
{
    VendorUsbLibrary library;
    EXPECT_FALSE(library.Bind(kStubs + "/missing-UsbDeviceIoControl/libPrnChan.so"));
    EXPECT_NE(library.UsbOpenBulk, nullptr);
}

TEST(VendorUsbLibraryTest, EveryNameIsLookedUpAfterAMiss)
{
    VendorUsbLibrary library;
    EXPECT_FALSE(library.Bind(kStubs + "/missing-SetVenderID/libPrnChan.so"));
    EXPECT_EQ(library.SetVenderID, nullptr);
    EXPECT_NE(library.SetProductID, nullptr);
    EXPECT_NE(library.UsbDeviceIoControl, nullptr);
}

TEST(VendorUsbLibraryTest, MissingFileFails)
{
    VendorUsbLibrary library;
    EXPECT_FALSE(library.Bind("/nonexistent/libPrnChan.so"));
    EXPECT_FALSE(library.IsBound());
}

}  // namespace
}  // namespace korvel
