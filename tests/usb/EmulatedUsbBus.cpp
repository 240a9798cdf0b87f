#include "EmulatedUsbBus.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace korvel::testing {
namespace {

// Device descriptor (ids filled in), then one configuration.
constexpr const char* kDeviceDescriptor = "1201000200000040%02x%02x%02x%02x000101020301";
// Printer class 7, subclass 1, protocol 2: bulk OUT 0x01 and bulk IN 0x82, 512 bytes.
constexpr const char* kPrinterConfiguration =
    "09022000010100c001"
    "090400000207010200"
    "07050102000200"
    "07058202000200";
// A keyboard: HID class 3 with one interrupt IN endpoint.
constexpr const char* kKeyboardConfiguration =
    "09021900010100a032"
    "090400000103010100"
    "07058103080008";

std::string Format(const char* pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// A URB the device holds: the client's struct and its data buffer, both
// resolved into local copies that umockdev writes back when the URB is reaped.
struct HeldUrb {
    UMockdevIoctlData* urb = nullptr;
    UMockdevIoctlData* buffer = nullptr;

    usbdevfs_urb& fields() const { return *reinterpret_cast<usbdevfs_urb*>(urb->data); }
};

void Release(HeldUrb& held)
{
    g_object_unref(held.buffer);
    g_object_unref(held.urb);
}

}  // namespace

struct EmulatedUsbBus::Device {
    int printer = -1;  // -1: a foreign device
    int port = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int address = 0;
    std::string sysfsPath;
    std::string devnode;
    bool onBus = false;
    // The printer left this device (it restarted or was unplugged): every URB
    // fails as the kernel fails them after a disconnect.
    bool gone = false;
    std::uint64_t session = 0;
    bool driverBound = true;
    bool claimedElsewhere = false;
    std::deque<HeldUrb> reapable;
    std::deque<HeldUrb> pendingIn;
    std::deque<HeldUrb> stalledOut;
    std::vector<std::string> kernelCalls;

    void Complete(HeldUrb held, int status, std::size_t length)
    {
        held.fields().status = status;
        held.fields().actual_length = static_cast<int>(length);
        reapable.push_back(held);
    }

    void FailAllInFlight(int status)
    {
        for (auto* queue : {&pendingIn, &stalledOut}) {
            while (!queue->empty()) {
                Complete(queue->front(), status, 0);
                queue->pop_front();
            }
        }
    }
};

EmulatedUsbBus::EmulatedUsbBus(Clock& printerClock) : printers_(printerClock)
{
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
        throw std::runtime_error("the emulated USB bus needs libumockdev-preload.so in LD_PRELOAD");
    }
    testbed_ = umockdev_testbed_new();
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
    handler_ = umockdev_ioctl_base_new();
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedUsbBus::HandleIoctl), this);
}

EmulatedUsbBus::~EmulatedUsbBus()
{
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    g_object_unref(testbed_);
    for (auto& device : devices_) {
        device->FailAllInFlight(-ESHUTDOWN);
        for (HeldUrb& held : device->reapable) {
            Release(held);
        }
    }
}

sim::SimulatedPrinter& EmulatedUsbBus::AddPrinter(int port, const sim::PrinterScenario& scenario)
{
    Device* device = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        sim::SimulatedPrinter& model = printers_.AddPrinter(scenario);
        device = &AddDevice(model.index(), port, scenario.vendorId, scenario.productId);
        device->session = model.Open(sim::PipeKind::Control).value_or(0);
    }
    PutOnBus(*device);
    return *printers_.printer(printers_.printerCount() - 1);
}

void EmulatedUsbBus::AddForeignDevice(int port, std::uint16_t vendorId, std::uint16_t productId)
{
    Device* device = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        device = &AddDevice(-1, port, vendorId, productId);
    }
    PutOnBus(*device);
}

EmulatedUsbBus::Device& EmulatedUsbBus::AddDevice(int printer, int port, std::uint16_t vendorId,
                                                  std::uint16_t productId)
{
    auto device = std::make_unique<Device>();
    device->printer = printer;
    device->port = port;
    device->vendorId = vendorId;
    device->productId = productId;
    device->address = nextAddress_++;
    device->sysfsPath = Format("/sys/devices/usb1/1-%d", port);
    device->devnode = Format("/dev/bus/usb/001/%03d", device->address);
    devices_.push_back(std::move(device));
    return *devices_.back();
}

void EmulatedUsbBus::PutOnBus(Device& device)
{
    // The handler first, so that an open right after the add event is answered.
    umockdev_testbed_attach_ioctl(testbed_, device.devnode.c_str(), handler_, nullptr);
    const std::string descriptors = Format(kDeviceDescriptor, device.vendorId & 0xFF, device.vendorId >> 8,
                                           device.productId & 0xFF, device.productId >> 8)
                                    + (device.printer >= 0 ? kPrinterConfiguration : kKeyboardConfiguration);
    const std::string description = Format(
        "P: /devices/usb1/1-%d\nN: bus/usb/001/%03d\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "E: BUSNUM=001\nE: DEVNUM=%03d\nE: DEVNAME=%s\nA: busnum=1\\n\nA: devnum=%d\\n\nA: speed=480\\n\n"
        "A: bConfigurationValue=1\\n\nH: descriptors=%s\n",
        device.port, device.address, device.address, device.devnode.c_str(), device.address, descriptors.c_str());
    umockdev_testbed_add_from_string(testbed_, description.c_str(), nullptr);
    std::lock_guard<std::mutex> guard(lock_);
    device.onBus = true;
}

void EmulatedUsbBus::Sync()
{
    std::vector<Device*> leaving;
    std::vector<int> returning;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& device : devices_) {
            if (device->printer < 0 || !device->onBus) {
                continue;
            }
            sim::SimulatedPrinter& model = *printers_.printer(device->printer);
            if (!model.IsCurrent(device->session)) {
                device->gone = true;
                device->FailAllInFlight(-ESHUTDOWN);
                device->onBus = false;
                leaving.push_back(device.get());
            }
        }
        for (int index = 0; index < printers_.printerCount(); ++index) {
            if (CurrentDevice(index) == nullptr && printers_.printer(index)->IsPresent()) {
                returning.push_back(index);
            }
        }
    }
    for (Device* device : leaving) {
        umockdev_testbed_uevent(testbed_, device->sysfsPath.c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, device->sysfsPath.c_str());
    }
    for (int index : returning) {
        Device* device = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            const Device* before = nullptr;
            for (const auto& old : devices_) {
                if (old->printer == index) {
                    before = old.get();
                }
            }
            sim::SimulatedPrinter& model = *printers_.printer(index);
            device = &AddDevice(index, before->port, model.scenario().vendorId, model.scenario().productId);
            device->driverBound = true;  // the kernel binds its driver to a new device
            device->session = model.Open(sim::PipeKind::Control).value_or(0);
        }
        PutOnBus(*device);
    }
}

void EmulatedUsbBus::Unplug(int printer)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        printers_.printer(printer)->Unplug();
        if (Device* device = CurrentDevice(printer)) {
            FollowPrinter(*device);
        }
    }
    Sync();
}

void EmulatedUsbBus::Plug(int printer)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        printers_.printer(printer)->Plug();
    }
    Sync();
}

EmulatedUsbBus::Device* EmulatedUsbBus::CurrentDevice(int printer)
{
    for (auto& device : devices_) {
        if (device->printer == printer && device->onBus) {
            return device.get();
        }
    }
    return nullptr;
}

void EmulatedUsbBus::SetNodeMode(int printer, mode_t mode)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        chmod((root_ + device->devnode).c_str(), mode);
    }
}

void EmulatedUsbBus::SetDriverBound(int printer, bool bound)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        device->driverBound = bound;
    }
}

void EmulatedUsbBus::SetClaimedElsewhere(int printer, bool claimed)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        device->claimedElsewhere = claimed;
    }
}

std::vector<std::string> EmulatedUsbBus::KernelCalls(int printer)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> calls;
    for (const auto& device : devices_) {
        if (device->printer == printer) {
            calls.insert(calls.end(), device->kernelCalls.begin(), device->kernelCalls.end());
        }
    }
    return calls;
}

bool EmulatedUsbBus::DriverBound(int printer)
{
    std::lock_guard<std::mutex> guard(lock_);
    const Device* device = CurrentDevice(printer);
    return device != nullptr && device->driverBound;
}

std::size_t EmulatedUsbBus::DevicesEverOnBus()
{
    std::lock_guard<std::mutex> guard(lock_);
    return devices_.size();
}

std::size_t EmulatedUsbBus::UrbsInFlight(int printer)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t count = 0;
    for (const auto& device : devices_) {
        if (device->printer == printer) {
            count += device->pendingIn.size() + device->stalledOut.size() + device->reapable.size();
        }
    }
    return count;
}

EmulatedUsbBus::Device* EmulatedUsbBus::DeviceOf(UMockdevIoctlClient* client)
{
    const std::string node = umockdev_ioctl_client_get_devnode(client);
    for (auto& device : devices_) {
        if (device->devnode == node) {
            return device.get();
        }
    }
    return nullptr;
}

int EmulatedUsbBus::HandleIoctl(UMockdevIoctlBase* /*handler*/, UMockdevIoctlClient* client, void* self)
{
    return static_cast<EmulatedUsbBus*>(self)->Handle(client) ? TRUE : FALSE;
}

bool EmulatedUsbBus::Handle(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> guard(lock_);
    Device* device = DeviceOf(client);
    if (device == nullptr) {
        return false;
    }
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    const auto fail = [client](int error) { umockdev_ioctl_client_complete(client, -1, error); };
    const auto succeed = [client] { umockdev_ioctl_client_complete(client, 0, 0); };

    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32*>(caps->data) =
            USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        succeed();
        g_object_unref(caps);
        return true;
    }
    case USBDEVFS_GETDRIVER: {
        UMockdevIoctlData* query = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), nullptr);
        if (device->driverBound) {
            std::strcpy(reinterpret_cast<usbdevfs_getdriver*>(query->data)->driver, "usblp");
            succeed();
        } else {
            fail(ENODATA);
        }
        g_object_unref(query);
        return true;
    }
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData* command = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), nullptr);
        const int code = reinterpret_cast<usbdevfs_ioctl*>(command->data)->ioctl_code;
        g_object_unref(command);
        if (device->gone) {
            fail(ENODEV);
        } else if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            if (!device->driverBound) {
                fail(ENODATA);
                return true;
            }
            device->driverBound = false;
            device->kernelCalls.push_back("detach");
            succeed();
        } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
            device->driverBound = true;
            device->kernelCalls.push_back("attach");
            succeed();
        } else {
            fail(EINVAL);
        }
        return true;
    }
    case USBDEVFS_CLAIMINTERFACE:
        if (device->gone) {
            fail(ENODEV);
        } else if (device->driverBound || device->claimedElsewhere) {
            fail(EBUSY);
        } else {
            device->kernelCalls.push_back("claim");
            succeed();
        }
        return true;
    case USBDEVFS_RELEASEINTERFACE:
        device->kernelCalls.push_back("release");
        device->gone ? fail(ENODEV) : succeed();
        return true;
    case USBDEVFS_SUBMITURB:
        Submit(*device, client);
        return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        Reap(*device, client);
        return true;
    case USBDEVFS_DISCARDURB:
        Discard(*device, client);
        return true;
    default:
        return false;
    }
}

void EmulatedUsbBus::Submit(Device& device, UMockdevIoctlClient* client)
{
    if (device.gone || device.printer < 0) {
        umockdev_ioctl_client_complete(client, -1, device.gone ? ENODEV : EINVAL);
        return;
    }
    HeldUrb held;
    held.urb = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb), nullptr);
    held.buffer = umockdev_ioctl_data_resolve(held.urb, offsetof(usbdevfs_urb, buffer),
                                              static_cast<gsize>(held.fields().buffer_length), nullptr);
    const usbdevfs_urb& urb = held.fields();
    if (urb.type != USBDEVFS_URB_TYPE_BULK) {
        Release(held);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    if ((urb.endpoint & 0x80) != 0) {
        device.pendingIn.push_back(held);
    } else {
        sim::SimulatedPrinter& model = *printers_.printer(device.printer);
        const auto length = static_cast<std::size_t>(urb.buffer_length);
        switch (model.Write(device.session, sim::PipeKind::Write, held.buffer->data, length)) {
        case sim::WriteOutcome::Accepted:
            device.Complete(held, 0, length);
            break;
        case sim::WriteOutcome::NotAccepted:
            // The endpoint NAKs: the URB stays until the host gives up on it.
            device.stalledOut.push_back(held);
            break;
        case sim::WriteOutcome::Gone:
            device.Complete(held, -ESHUTDOWN, 0);
            break;
        case sim::WriteOutcome::Stalled:
            device.Complete(held, -EPIPE, 0);
            break;
        }
    }
    umockdev_ioctl_client_complete(client, 0, 0);
    FollowPrinter(device);
}

void EmulatedUsbBus::FollowPrinter(Device& device)
{
    sim::SimulatedPrinter& model = *printers_.printer(device.printer);
    if (!model.IsCurrent(device.session)) {
        device.gone = true;
        device.FailAllInFlight(-ESHUTDOWN);
        return;
    }
    while (!device.pendingIn.empty()) {
        HeldUrb& held = device.pendingIn.front();
        const sim::ReadResult read =
            model.Read(device.session, sim::PipeKind::Read, static_cast<std::size_t>(held.fields().buffer_length));
        if (read.outcome == sim::ReadResult::Outcome::Nothing) {
            break;
        }
        if (read.outcome == sim::ReadResult::Outcome::Reply) {
            std::memcpy(held.buffer->data, read.bytes.data(), read.bytes.size());
            device.Complete(held, 0, read.bytes.size());
        } else {
            device.Complete(held, -ESHUTDOWN, 0);
        }
        device.pendingIn.pop_front();
    }
}

void EmulatedUsbBus::Reap(Device& device, UMockdevIoctlClient* client)
{
    if (device.reapable.empty()) {
        umockdev_ioctl_client_complete(client, -1, device.gone ? ENODEV : EAGAIN);
        return;
    }
    HeldUrb held = device.reapable.front();
    device.reapable.pop_front();
    UMockdevIoctlData* pointer =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(gpointer), nullptr);
    umockdev_ioctl_data_set_ptr(pointer, 0, held.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(pointer);
    Release(held);
}

void EmulatedUsbBus::Discard(Device& device, UMockdevIoctlClient* client)
{
    const gulong address = *reinterpret_cast<const gulong*>(umockdev_ioctl_client_get_arg(client)->data);
    for (auto* queue : {&device.pendingIn, &device.stalledOut}) {
        const auto found = std::find_if(queue->begin(), queue->end(),
                                        [address](const HeldUrb& held) { return held.urb->client_addr == address; });
        if (found != queue->end()) {
            device.Complete(*found, -ENOENT, 0);
            queue->erase(found);
            umockdev_ioctl_client_complete(client, 0, 0);
            return;
        }
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

}  // namespace korvel::testing
