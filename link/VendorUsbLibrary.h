// The bound entry points of the vendor USB library. The channel reads them and
// treats a null entry point as a failed call; tests fill them with their own.
// Describe is optional: a library from elsewhere may lack it and still binds.
#pragma once

#include "korvel/PrnChan.h"
#include "platform/DynamicLibrary.h"

#include <memory>
#include <string>

namespace korvel {

inline constexpr const char* kVendorLibraryFile = "libPrnChan.so";

class VendorUsbLibrary {
public:
    VendorUsbLibrary() = default;
    virtual ~VendorUsbLibrary() = default;  // releases module
    VendorUsbLibrary(const VendorUsbLibrary&) = delete;
    VendorUsbLibrary& operator=(const VendorUsbLibrary&) = delete;

    // Loads the file and looks up all five names in order, even after a miss,
    // then PrnChanDescribe. True only when the file loaded and all five were
    // found, whether or not PrnChanDescribe was. Does nothing and reports the
    // earlier result when a library is already loaded.
    bool Bind(const std::string& fileName = kVendorLibraryFile);

    // The five required entry points only.
    bool IsBound() const;

    std::unique_ptr<DynamicLibrary> module;
    SetVenderIDFn SetVenderID = nullptr;
    SetProductIDFn SetProductID = nullptr;
    UsbOpenContFn UsbOpenCont = nullptr;
    UsbOpenBulkFn UsbOpenBulk = nullptr;
    UsbDeviceIoControlFn UsbDeviceIoControl = nullptr;
    // Null when the library does not export PrnChanDescribe.
    PrnChanDescribeFn Describe = nullptr;
};

}  // namespace korvel
