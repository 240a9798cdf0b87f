#include "app/UpdateApp.h"
#include "link/VendorUsbLibrary.h"

int main(int argc, char** argv)
{
    // Outlives the application object, so the library is released last.
    korvel::VendorUsbLibrary vendorLibrary;
    return korvel::UpdateApp(vendorLibrary).Run(argc, argv);
}
