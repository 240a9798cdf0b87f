// Who wants to hear that a device has left the bus: each open printer's
// session, through a descriptor that stays readable from then on, so that its
// pipes fail at once even while no transfer is under way. libusb reports the
// departure on its event thread, which must never wait for the library's lock
// (the library closes devices under it, and a close waits for that thread).
#pragma once

#include <libusb.h>

#include <map>
#include <mutex>

namespace korvel::usb {

class DeviceDepartures {
public:
    void Watch(libusb_device* device, int goneFd);
    void Unwatch(libusb_device* device, int goneFd);
    // The device has left: every descriptor watching it becomes readable.
    void Left(libusb_device* device);

private:
    std::mutex lock_;
    std::multimap<libusb_device*, int> watchers_;
};

}  // namespace korvel::usb
