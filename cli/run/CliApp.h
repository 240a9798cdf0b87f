// korvel-update-cli from start to exit status: the command line, one front
// end at a time, the vendor library, then the window's workflow on the console.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvel {
class VendorUsbLibrary;
}

namespace korvel::cli {

class CliApp {
public:
    CliApp(VendorUsbLibrary& vendorLibrary, std::ostream& out, std::ostream& err)
        : vendorLibrary_(vendorLibrary), out_(out), err_(err)
    {}

    // arguments[0] is the program name; returns the exit status.
    int Run(const std::vector<std::string>& arguments);

private:
    VendorUsbLibrary& vendorLibrary_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace korvel::cli
