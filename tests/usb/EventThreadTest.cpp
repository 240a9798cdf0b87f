// The library's event thread when libusb's event handling keeps failing: it
// says so once and tries again at a pace, instead of spinning a core.
#include "prnchan/usb/EventThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace korvel::testing {
namespace {

TEST(EventThreadTest, LastingErrorIsToldOnceAndTriedAgainAtAPace)
{
    std::atomic<int> rounds{0};
    std::vector<int> told;
    {
        const usb::EventThread events(
            [&rounds] {
                ++rounds;
                return static_cast<int>(LIBUSB_ERROR_IO);
            },
            [] {}, [&told](int error) { told.push_back(error); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    const auto most = 500 / usb::EventThread::kErrorPause.count() + 1;
    EXPECT_GE(rounds.load(), 2);
    EXPECT_LE(rounds.load(), most) << "a failing round is retried at once";
    EXPECT_EQ(told, std::vector<int>{LIBUSB_ERROR_IO});
}

}  // namespace
}  // namespace korvel::testing
