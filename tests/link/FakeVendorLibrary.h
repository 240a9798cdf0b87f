// Stand-in vendor entry points for the link tests: a number of printers whose
// pipes open unless told to fail, a log of every call in order, and fresh handle
// numbers so that tests can see which handle went where.
#pragma once

#include "link/VendorUsbLibrary.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvel::test {

inline constexpr const char* kControlPipe = "CONT";

class FakeVendorLibrary {
public:
    // The entry points route to the most recently constructed instance while it lives.
    FakeVendorLibrary();
    ~FakeVendorLibrary();
    FakeVendorLibrary(const FakeVendorLibrary&) = delete;
    FakeVendorLibrary& operator=(const FakeVendorLibrary&) = delete;

    // Fills all five entry points of library.
    static void BindTo(VendorUsbLibrary& library);

    // pipe is kControlPipe, "PIPE00" or "PIPE01".
    void FailOpen(const std::string& pipe, int deviceIndex) { failing_.insert({pipe, deviceIndex}); }
    // Handle of the last successful open of that pipe, or -1.
    int HandleOf(const std::string& pipe, int deviceIndex) const;

    int venderIdResult = 1;
    int printerCount = 1;
    int failedOpenResult = -1;  // what a failed open returns

    std::vector<std::string> calls;  // e.g. "SetVenderID 1f0c", "UsbOpenBulk PIPE00 0"
    std::vector<int> openedHandles;  // every valid handle given out, in order

    // Routed calls.
    int SetVenderID(unsigned short vendorId);
    int SetProductID(const unsigned short* productIds, int count);
    int UsbOpenCont(int deviceIndex, int reserved);
    int UsbOpenBulk(const char* pipeName, int deviceIndex);

private:
    int OpenPipe(const std::string& pipe, int deviceIndex);

    std::set<std::pair<std::string, int>> failing_;
    std::map<std::pair<std::string, int>, int> lastHandles_;
    int nextHandle_ = 10;
    FakeVendorLibrary* previous_;
};

}  // namespace korvel::test
