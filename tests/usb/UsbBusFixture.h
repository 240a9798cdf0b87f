// Tests of the USB vendor library on an emulated bus: the printers' model on
// shared virtual time, the library object behind the five entry points of a
// VendorUsbLibrary, and the tool's channel on top, over real descriptors.
#pragma once

#include "EmulatedUsbBus.h"
#include "SharedClock.h"

#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "platform/PipeIo.h"
#include "prnchan/usb/UsbPrinterLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace korvel::testing {

// Things on the emulated bus happen on other threads, in real time.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A printer that differs from the default one by its unit number only.
inline sim::PrinterScenario Unit(const std::string& unitNumber)
{
    sim::PrinterScenario scenario;
    scenario.unitNumber = unitNumber;
    return scenario;
}

// The five entry points of a VendorUsbLibrary on a library object, as the
// shared object's are on its one library; null unbinds them. They are plain
// function pointers, so one object at a time.
inline void BindEntryPoints(VendorUsbLibrary& vendor, usb::UsbPrinterLibrary* library)
{
    static usb::UsbPrinterLibrary* active = nullptr;
    active = library;
    if (library == nullptr) {
        vendor.SetVenderID = nullptr;
        vendor.SetProductID = nullptr;
        vendor.UsbOpenCont = nullptr;
        vendor.UsbOpenBulk = nullptr;
        vendor.UsbDeviceIoControl = nullptr;
        return;
    }
    vendor.SetVenderID = [](unsigned short id) { return active->SetVendorId(id); };
    vendor.SetProductID = [](const unsigned short* ids, int count) { return active->SetProductIds(ids, count); };
    vendor.UsbOpenCont = [](int index, int) { return active->OpenControl(index); };
    vendor.UsbOpenBulk = [](const char* name, int index) { return active->OpenBulk(name, index); };
    vendor.UsbDeviceIoControl = [](int, unsigned int, const void*, unsigned int, void*, unsigned int, unsigned int*) {
        return 0;
    };
}

class UsbBusFixture : public ::testing::Test {
public:
    static constexpr std::chrono::seconds kSettle{10};

    void TearDown() override
    {
        channel.reset();
        if (library) {
            EXPECT_TRUE(library->WaitUntilIdle(kSettle)) << "a pipe still holds its printer";
        }
        BindEntryPoints(vendor, nullptr);
        library.reset();
    }

    // The library under test, with its problem lines collected, bound as the
    // vendor library of a fresh channel.
    void StartLibrary(const std::string& tracePath = {})
    {
        usb::UsbPrinterLibrary::Options options;
        options.tracePath = tracePath;
        StartLibrary(std::move(options));
    }

    void StartLibrary(usb::UsbPrinterLibrary::Options options)
    {
        options.report = [this](const std::string& line) { problemLines.push_back(line); };
        library = std::make_unique<usb::UsbPrinterLibrary>(std::move(options));
        BindEntryPoints(vendor, library.get());
        channel = std::make_unique<UsbChannel>(vendor, pipes, clock);
        channel->SetIds("1F0C", "52A7");
    }

    // The pipes of a printer, as the tool gets them, without the channel around them.
    int OpenRaw(const char* pipeName)
    {
        const unsigned short product = 0x52A7;
        vendor.SetVenderID(0x1F0C);
        vendor.SetProductID(&product, 1);
        return pipeName == nullptr ? vendor.UsbOpenCont(0, 0) : vendor.UsbOpenBulk(pipeName, 0);
    }

    // The printer answers a version request over the channel.
    bool Converses()
    {
        PrinterVersions versions;
        return channel->RequestVersions() && channel->ReadVersions(versions) && versions.data[0].Text() == "450C12";
    }

    SharedClock clock;
    EmulatedUsbBus bus{clock};
    PosixPipeIo pipes;
    VendorUsbLibrary vendor;
    std::unique_ptr<usb::UsbPrinterLibrary> library;
    std::unique_ptr<UsbChannel> channel;
    std::vector<std::string> problemLines;
};

}  // namespace korvel::testing
