// Binding the vendor library: all five names or nothing.
#include "link/VendorUsbLibrary.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvel {
namespace {

// Tests binding the five vendor entry points from stub libraries under the STUB_LIBS folder. There
// is one complete stub, and the other stubs each lack one name. Bind succeeds only when all five
// resolve, but it still looks up every name and keeps each pointer it finds. DynamicLibrary tests
// use /proc/self/maps to check that loading a second library unmaps the first.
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
    // The binding fails, yet the entry points that were found stay set.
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

// Reads this process's memory map as text, so a path appears only while that library is mapped.
bool IsMapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(path) != std::string::npos;
}

TEST(DynamicLibraryTest, LoadingAgainReleasesTheEarlierLibrary)
{
    const std::string first = kStubs + "/missing-UsbOpenCont/libPrnChan.so";
    const std::string second = kStubs + "/missing-UsbOpenBulk/libPrnChan.so";
    DynamicLibrary library;
    ASSERT_TRUE(library.Load(first));
    ASSERT_TRUE(IsMapped(first));
    ASSERT_TRUE(library.Load(second));
    EXPECT_FALSE(IsMapped(first)) << "the first library is still loaded";
    // Symbols now come from the second stub only, which lacks UsbOpenBulk but has UsbOpenCont.
    EXPECT_EQ(library.Symbol("UsbOpenBulk"), nullptr);
    EXPECT_NE(library.Symbol("UsbOpenCont"), nullptr);
}

}  // namespace
}  // namespace korvel
