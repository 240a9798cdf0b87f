// korvel-update-cli --list: every printer the vendor library finds, described
// by the library itself (PrnChanDescribe), as lines for a person or, with
// --json, as the library's objects, one per line.
#pragma once

#include "cli/printers/SysfsUsbDevices.h"

#include <ostream>
#include <string>

namespace korvel {
class VendorUsbLibrary;
}

namespace korvel::cli {

struct ListingRequest {
    // The library file as the loader found it, named in what --list says.
    std::string libraryFile;
    // The package's ids as its settings write them ("1F0C", "52A7").
    std::string vendorIdText;
    std::string productIdText;
    // KORVEL_PRINTER as the library sees it: it limits the search to that place.
    std::string printerChoice;
    std::string usbDevicesDir = kSysfsUsbDevices;
    bool asJson = false;
};

// The library is bound. Returns the exit status: 0 when it listed a printer,
// 4 when it found none, 1 when the library cannot describe printers or none
// of its descriptions could be read.
int ListPrinters(const VendorUsbLibrary& library, const ListingRequest& request, std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
