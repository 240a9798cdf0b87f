// The settings this package was built with: the printer it updates, the firmware
// it installs, the firmware it may be installed over, and the download timings.
#include "package/PackageTable.h"

#include "link/PrinterUsbIds.h"

namespace korvel {
namespace {

PackageTable MakeBuiltInTable()
{
    PackageTable table;
    table.vendorIdText = protocol::UsbIdText(protocol::kVendorId).data();
    table.productIdText = protocol::UsbIdText(protocol::kProductId).data();
    table.modelCodeText = "5F";

    PackageTable::SetSource& set1 = table.sets[0];
    set1.version = {"450F12", "452C11", "", "454F11"};
    set1.checksum = {"6CA8", "BEB3", "", "A789"};
    set1.compatCount = 6;
    set1.entries = {
        "450A16,452B11", "450B11,452B11", "450C12,452B11", "450D11,452C11", "450E11,452C11", "450F12,452C11",
    };

    // Set 2 carries nothing and names no printer firmware.
    table.sets[1].compatCount = 0;

    table.enterModeWaitSec = 15;
    table.leaveModeWaitSec = 18;
    table.prepareWaitSec = {8, 10, 10, 3};
    table.sendEstimateSec = {7, 44, 45, 3};
    table.sendTimeoutSec = {120, 180, 180, 120};
    return table;
}

}  // namespace

const PackageTable& BuiltInPackageTable()
{
    static const PackageTable table = MakeBuiltInTable();
    return table;
}

}  // namespace korvel
