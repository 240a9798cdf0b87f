// A UsbChannel on the in-process simulated printer host, on virtual time, with
// the steps of a download written the way the tool takes them.
#pragma once

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "platform/VirtualClock.h"
#include "sim/inprocess/InProcessPrinterHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace korvel::sim::testing {

// The tool's waits, as the package sets them.
inline constexpr std::uint32_t kEnterWaitMs = 15000;
inline constexpr std::uint32_t kLeaveWaitMs = 18000;
inline constexpr std::uint32_t kPrepareWaitMs = 3000;

// One host with its channel; a test that needs two sessions (a recording and
// its replay) makes two.
struct InProcessSession {
    InProcessSession()
    {
        host.Bind(library);
        channel.SetIds("1F0C", "52A7");
    }
    InProcessSession(const InProcessSession&) = delete;
    InProcessSession& operator=(const InProcessSession&) = delete;

    // Enter download mode, wait as the tool does, reopen.
    void EnterDownloadMode()
    {
        ASSERT_TRUE(channel.EnterDownloadMode());
        clock.Advance(kEnterWaitMs);
        channel.Close();
        clock.Advance(100);
        ASSERT_TRUE(channel.Open());
    }

    void LeaveDownloadMode()
    {
        ASSERT_TRUE(channel.LeaveDownloadMode());
        channel.Close();
        clock.Advance(kLeaveWaitMs);
    }

    // The text in 4096-byte blocks; the last one zero-padded to the next multiple
    // of 64 with at least one zero byte.
    bool SendData(const std::string& text)
    {
        constexpr std::size_t block = protocol::kDataBlockSize;
        std::size_t offset = 0;
        for (; offset + block <= text.size(); offset += block) {
            if (channel.Write(text.data() + offset, block) != block) {
                return false;
            }
        }
        const std::size_t rest = text.size() - offset;
        if (rest == 0) {
            return true;
        }
        std::array<char, block> staging{};
        std::copy(text.begin() + static_cast<long>(offset), text.end(), staging.begin());
        const auto sendLength =
            static_cast<std::uint32_t>((rest & ~(protocol::kDataPadUnit - 1)) + protocol::kDataPadUnit);
        return channel.Write(staging.data(), sendLength) == sendLength;
    }

    // Prepare, the tool's wait, start, data.
    bool Download(DataKind kind, const std::string& text)
    {
        if (!channel.PrepareData(kind)) {
            return false;
        }
        clock.Advance(kPrepareWaitMs);
        return channel.StartData(kind) && SendData(text);
    }

    PrinterVersions ReadVersions()
    {
        PrinterVersions versions;
        EXPECT_TRUE(channel.RequestVersions());
        clock.Advance(1000);
        EXPECT_TRUE(channel.ReadVersions(versions));
        return versions;
    }

    bool WriteBytes(const std::vector<std::uint8_t>& bytes)
    {
        return channel.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
    }

    std::vector<std::string> ErrorTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& error : host.protocolErrors()) {
            texts.push_back(error.text);
        }
        return texts;
    }

    VirtualClock clock;
    InProcessPrinterHost host{clock};
    VendorUsbLibrary library;
    UsbChannel channel{library, host, clock};
};

class InProcessFixture : public ::testing::Test, public InProcessSession {};

}  // namespace korvel::sim::testing
