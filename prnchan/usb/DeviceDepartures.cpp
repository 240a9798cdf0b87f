/*
 * Maps each libusb device to the eventfds of the sessions watching it, and one device may have
 * several. Left writes one to each of them under the lock, which Watch and Unwatch also take.
 */
#include "prnchan/usb/DeviceDepartures.h"

#include <cstdint>
#include <unistd.h>

namespace korvel::usb {

void DeviceDepartures::Watch(libusb_device* device, int goneFd)
{
    const std::lock_guard<std::mutex> guard(lock_);
    watchers_.emplace(device, goneFd);
}

void DeviceDepartures::Unwatch(libusb_device* device, int goneFd)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const auto [first, last] = watchers_.equal_range(device);
    for (auto it = first; it != last; ++it) {
        if (it->second == goneFd) {
            // Only the first matching pair is erased, so a descriptor that was watched twice needs
            // two Unwatch calls.
            watchers_.erase(it);
            return;
        }
    }
}

void DeviceDepartures::Left(libusb_device* device)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const auto [first, last] = watchers_.equal_range(device);
    for (auto it = first; it != last; ++it) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = ::write(it->second, &one, sizeof one);
    }
}

}  // namespace korvel::usb
