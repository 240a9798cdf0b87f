// libPrnChan.so for real printers on USB: the entry points of the vendor
// interface over one UsbPrinterLibrary per process. KORVEL_USB_TRACE names an
// optional trace file; KORVEL_PRINTER chooses one printer by its location.
#include "korvel/PrnChan.h"

#include "prnchan/usb/UsbPrinterLibrary.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

korvel::usb::UsbPrinterLibrary& Library()
{
    // Made on first use and ended when the library is unloaded, which stops
    // every worker before the code goes away.
    static korvel::usb::UsbPrinterLibrary library([] {
        korvel::usb::UsbPrinterLibrary::Options options;
        if (const char* path = std::getenv("KORVEL_USB_TRACE"); path != nullptr) {
            options.tracePath = path;
        }
        if (const char* location = std::getenv(PRNCHAN_PRINTER_VARIABLE); location != nullptr) {
            options.printerLocation = location;
        }
        return options;
    }());
    return library;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int SetVenderID(unsigned short vendorId)
{
    return Library().SetVendorId(vendorId);
}

__attribute__((visibility("default"))) int SetProductID(const unsigned short* productIds, int count)
{
    return Library().SetProductIds(productIds, count);
}

__attribute__((visibility("default"))) int UsbOpenCont(int deviceIndex, int /*reserved*/)
{
    return Library().OpenControl(deviceIndex);
}

__attribute__((visibility("default"))) int UsbOpenBulk(const char* pipeName, int deviceIndex)
{
    return Library().OpenBulk(pipeName, deviceIndex);
}

__attribute__((visibility("default"))) int UsbDeviceIoControl(int, unsigned int, const void*, unsigned int, void*,
                                                              unsigned int, unsigned int*)
{
    return 0;
}

__attribute__((visibility("default"))) int PrnChanDescribe(int deviceIndex, char* buffer, unsigned int size)
{
    const std::optional<std::string> text = Library().Describe(deviceIndex);
    if (!text) {
        return -1;
    }
    if (buffer == nullptr || text->size() >= size) {
        return static_cast<int>(text->size() + 1);
    }
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return static_cast<int>(text->size());
}

}  // extern "C"
