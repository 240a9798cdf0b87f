// The application object: one running copy per machine, the vendor library bound
// before any window exists, then the main window run modally until it closes.
#pragma once

namespace korvel {

class VendorUsbLibrary;

class UpdateApp {
public:
    explicit UpdateApp(VendorUsbLibrary& vendorLibrary) : vendorLibrary_(vendorLibrary) {}

    // Returns the process exit status.
    int Run(int argc, char** argv);

private:
    VendorUsbLibrary& vendorLibrary_;
};

}  // namespace korvel
