// The one thread that runs libusb's event handling for the library, so that
// transfers complete while the pipes' workers wait on descriptors.
#pragma once

#include <libusb.h>

#include <atomic>
#include <thread>

namespace korvel::usb {

class EventThread {
public:
    explicit EventThread(libusb_context* context);
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

private:
    libusb_context* context_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace korvel::usb
