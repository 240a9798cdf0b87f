// The one thread that runs libusb's event handling for the library, so that
// transfers complete (and departures are heard) while the pipes' workers wait
// on descriptors.
#pragma once

#include <libusb.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace korvel::usb {

class EventThread {
public:
    // One round of event handling; 0 or a libusb error.
    using HandleEvents = std::function<int()>;
    // Makes a round that is waiting return.
    using Wake = std::function<void()>;
    // Told when event handling starts failing, and with which error.
    using ErrorSink = std::function<void(int error)>;

    // A failing round is not tried again before this: a lasting error must
    // not spin a core.
    static constexpr std::chrono::milliseconds kErrorPause{100};

    EventThread(libusb_context* context, ErrorSink onError);
    EventThread(HandleEvents handleEvents, Wake wake, ErrorSink onError);
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

private:
    void Run();

    HandleEvents handleEvents_;
    Wake wake_;
    ErrorSink onError_;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace korvel::usb
