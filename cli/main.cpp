#include "cli/run/CliApp.h"
#include "link/VendorUsbLibrary.h"
#include "platform/ArgumentVector.h"
#include "translations/Translations.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Outlives the application, so the library is released last.
    korvel::VendorUsbLibrary vendorLibrary;
    const korvel::ArgumentVector arguments(argc, argv);
    // The human output in the environment's language; events and logs stay English.
    const auto translations = korvel::Translations::FromEnvironment();
    return korvel::cli::CliApp(vendorLibrary, std::cout, std::cerr).Run(arguments.Arguments());
}
