#include "vendor/usb/EventThread.h"

namespace korvel::usb {

EventThread::EventThread(libusb_context* context)
    : context_(context), thread_([this] {
          while (!stop_.load()) {
              libusb_handle_events(context_);
          }
      })
{}

EventThread::~EventThread()
{
    stop_.store(true);
    // Sticky: an interrupt that comes before the thread waits still wakes it.
    libusb_interrupt_event_handler(context_);
    thread_.join();
}

}  // namespace korvel::usb
