// The USB devices that --list counts when it finds no printer: devices, not
// their interfaces, and not the printer itself.
#include "cli/printers/SysfsUsbDevices.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace korvel::cli {
namespace {

TEST(SysfsUsbDevices, DevicesOtherThanThePrinterCountInterfacesDoNot)
{
    const std::string sysfs = korvel::testing::MakeTemporaryFolder("korvel-sysfs");
    const struct {
        const char* name;
        const char* idVendor;  // nullptr: no such file, as for an interface
        const char* idProduct;
    } entries[] = {
        {"usb1", "1d6b\n", "0002\n"},   // a root hub
        {"1-1", "046d\n", "c077\n"},    // a mouse
        {"1-1:1.0", nullptr, nullptr},  // the mouse's interface
        {"1-3", "1f0c\n", "52a7\n"},    // the printer itself
        {"1-3:1.0", nullptr, nullptr},  // and its interface
        {"1-4", "1f0c\n", "0001\n"},    // another product of the maker
        {"2-1", "garbled", "52a7\n"},   // still a device
    };
    for (const auto& entry : entries) {
        const std::string folder = sysfs + "/" + entry.name;
        std::filesystem::create_directory(folder);
        if (entry.idVendor != nullptr) {
            std::ofstream(folder + "/idVendor") << entry.idVendor;
            std::ofstream(folder + "/idProduct") << entry.idProduct;
        }
    }
    EXPECT_EQ(CountOtherUsbDevices(sysfs, 0x1F0C, 0x52A7), 4);
    EXPECT_EQ(CountOtherUsbDevices(sysfs, 0x046D, 0xC077), 4);
    std::filesystem::remove_all(sysfs);
    EXPECT_EQ(CountOtherUsbDevices(sysfs, 0x1F0C, 0x52A7), std::nullopt);
}

}  // namespace
}  // namespace korvel::cli
