/*
 * Runs libusb event handling on one worker thread from construction until destruction. The
 * destructor sets stop_ under the lock, ends any error pause and wakes a round that is blocked in
 * libusb, then joins. A failing round is reported only when its error differs from the previous
 * one, and the next round waits kErrorPause first.
 */
#include "prnchan/usb/EventThread.h"

#include <utility>

namespace korvel::usb {

EventThread::EventThread(libusb_context* context, ErrorSink onError)
    : EventThread([context] { return libusb_handle_events(context); },
                  // Sticky: an interrupt that comes before the thread waits still wakes it.
                  [context] { libusb_interrupt_event_handler(context); }, std::move(onError))
{}

EventThread::EventThread(HandleEvents handleEvents, Wake wake, ErrorSink onError)
    : handleEvents_(std::move(handleEvents)),
      wake_(std::move(wake)),
      onError_(std::move(onError)),
      thread_([this] { Run(); })
{}

EventThread::~EventThread()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    stopped_.notify_all();
    // Without this wake, a round blocked in libusb would never return to see stop_, and the join
    // would hang.
    wake_();
    thread_.join();
}

void EventThread::Run()
{
    int lastError = 0;
    std::unique_lock<std::mutex> guard(lock_);
    while (!stop_) {
        guard.unlock();
        const int result = handleEvents_();
        guard.lock();
        if (result >= 0 || result == LIBUSB_ERROR_INTERRUPTED) {
            lastError = 0;
            continue;
        }
        // A lasting error is reported once. Success or an interrupt resets lastError, so the error
        // is reported again if it comes back.
        if (result != lastError && onError_) {
            onError_(result);
        }
        lastError = result;
        stopped_.wait_for(guard, kErrorPause, [this] { return stop_; });
    }
}

}  // namespace korvel::usb
