#include "cli/run/CliApp.h"
#include "link/VendorUsbLibrary.h"
#include "platform/ArgumentVector.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Outlives the application, so the library is released last.
    korvel::VendorUsbLibrary vendorLibrary;
    const korvel::ArgumentVector arguments(argc, argv);
    return korvel::cli::CliApp(vendorLibrary, std::cout, std::cerr).Run(arguments.Arguments());
}
