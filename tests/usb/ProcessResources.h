// Threads and descriptors of the test process, for tests that show nothing is
// left behind.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>
#include <utility>

namespace korvel::testing {

inline std::size_t EntriesOf(const char* folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}));
}

// Threads and descriptors once they stop changing: the emulated bus closes its
// side of a device connection on its own thread, a little after the library.
inline std::pair<std::size_t, std::size_t> SettledResources()
{
    std::pair<std::size_t, std::size_t> last{0, 0};
    for (int sample = 0; sample < 100; ++sample) {
        const std::pair<std::size_t, std::size_t> now{EntriesOf("/proc/self/task"), EntriesOf("/proc/self/fd")};
        if (now == last) {
            return now;
        }
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return last;
}

}  // namespace korvel::testing
