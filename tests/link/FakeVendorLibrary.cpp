// Vendor entry points routed to the test's FakeVendorLibrary.
#include "tests/link/FakeVendorLibrary.h"

#include <cstdio>

namespace korvel::test {
namespace {

// Only FakeVendorLibrary's constructor and destructor set this.
FakeVendorLibrary* g_active = nullptr;

std::string Hex4(unsigned value)
{
    char text[8] = {};
    // Four lowercase hex digits, zero padded: 0x1a gives "001a".
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Plain functions fit the library's function-pointer fields; each forwards to the fake constructed
// most recently and still alive.
int RoutedSetVenderID(unsigned short vendorId)
{
    return g_active->SetVenderID(vendorId);
}

int RoutedSetProductID(const unsigned short* productIds, int count)
{
    return g_active->SetProductID(productIds, count);
}

int RoutedUsbOpenCont(int deviceIndex, int reserved)
{
    return g_active->UsbOpenCont(deviceIndex, reserved);
}

int RoutedUsbOpenBulk(const char* pipeName, int deviceIndex)
{
    return g_active->UsbOpenBulk(pipeName, deviceIndex);
}

// Only records the call; its arguments are ignored and it reports 0.
int RoutedUsbDeviceIoControl(int, unsigned int, const void*, unsigned int, void*, unsigned int, unsigned int*)
{
    g_active->calls.push_back("UsbDeviceIoControl");
    return 0;
}

}  // namespace

// Saves the active fake and takes its place; the destructor restores it, so fakes nest and must
// end in reverse order.
FakeVendorLibrary::FakeVendorLibrary() : previous_(g_active)
{
    g_active = this;
}

FakeVendorLibrary::~FakeVendorLibrary()
{
    g_active = previous_;
}

void FakeVendorLibrary::BindTo(VendorUsbLibrary& library)
{
    // Overwrites the five entry points so every call through library reaches this fake's
    // recording.
    library.SetVenderID = RoutedSetVenderID;
    library.SetProductID = RoutedSetProductID;
    library.UsbOpenCont = RoutedUsbOpenCont;
    library.UsbOpenBulk = RoutedUsbOpenBulk;
    library.UsbDeviceIoControl = RoutedUsbDeviceIoControl;
}

int FakeVendorLibrary::HandleOf(const std::string& pipe, int deviceIndex) const
{
    const auto found = lastHandles_.find({pipe, deviceIndex});
    // The newest handle opened for that pipe and device, or -1 if none was.
    return found == lastHandles_.end() ? -1 : found->second;
}

int FakeVendorLibrary::SetVenderID(unsigned short vendorId)
{
    calls.push_back("SetVenderID " + Hex4(vendorId));
    // Returns whatever the test set in venderIdResult, while SetProductID always reports 1.
    return venderIdResult;
}

int FakeVendorLibrary::SetProductID(const unsigned short* productIds, int count)
{
    std::string call = "SetProductID";
    for (int i = 0; i < count; ++i) {
        call += " " + Hex4(productIds[i]);
    }
    // E.g. ids 0x1a and 0x2b give "SetProductID 001a 002b count 2".
    calls.push_back(call + " count " + std::to_string(count));
    return 1;
}

int FakeVendorLibrary::UsbOpenCont(int deviceIndex, int reserved)
{
    calls.push_back("UsbOpenCont " + std::to_string(deviceIndex) + " " + std::to_string(reserved));
    return OpenPipe(kControlPipe, deviceIndex);
}

int FakeVendorLibrary::UsbOpenBulk(const char* pipeName, int deviceIndex)
{
    const std::string pipe = pipeName;
    calls.push_back("UsbOpenBulk " + pipe + " " + std::to_string(deviceIndex));
    // Only PIPE00 and PIPE01 open; any other name is recorded, then fails.
    if (pipe != "PIPE00" && pipe != "PIPE01") {
        return failedOpenResult;
    }
    return OpenPipe(pipe, deviceIndex);
}

int FakeVendorLibrary::OpenPipe(const std::string& pipe, int deviceIndex)
{
    // Fails for a device index outside 0 to printerCount - 1 or a pipe and index pair marked as
    // failing.
    if (deviceIndex < 0 || deviceIndex >= printerCount || failing_.contains({pipe, deviceIndex})) {
        return failedOpenResult;
    }
    // Handles count up from nextHandle_, so reopening gives a new handle and lastHandles_ keeps
    // the newest.
    const int handle = nextHandle_++;
    lastHandles_[{pipe, deviceIndex}] = handle;
    openedHandles.push_back(handle);
    return handle;
}

}  // namespace korvel::test
