/*
 * Emulates a USB bus for tests by running a umockdev testbed whose device nodes send their usbfs
 * ioctls to this object, which answers them from a printer model. Each device added gets an
 * EmulatedUsbDevice record with a bus address, sysfs path and device node, and a printer also gets
 * an open control session on the model. Submitted URBs wait on the device's queues until the model
 * answers. FollowPrinter feeds waiting IN URBs from model reads, and Reap hands completed URBs
 * back to the client that submitted them. Sync compares each device's session with the model,
 * takes stale devices off the testbed and adds a fresh device at a new address for each present
 * printer that has none. One mutex guards the device list and the model, and calls into the
 * testbed are made with it released.
 */
#include "EmulatedUsbBus.h"

#include "EmulatedUsbDevice.h"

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

// Formats into a fixed 1024-byte buffer; snprintf truncates anything longer, so the result has at
// most 1023 characters. The udev record built in PutOnBus is the longest text formatted this way.
std::string Format(const char* pattern, auto... values)
{
    char text[1024];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string EndpointText(unsigned int endpoint)
{
    // Masking to the low byte keeps the text at two hex digits, e.g. 0x82 gives "82" and 0x101
    // gives "01".
    return Format("%02X", endpoint & 0xFF);
}

}  // namespace

EmulatedUsbBus::EmulatedUsbBus(Clock& printerClock) : printers_(printerClock)
{
    // Nothing below works unless the process runs under umockdev's preload library, so
    // construction throws before any testbed is made.
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
        throw std::runtime_error("the emulated USB bus needs libumockdev-preload.so in LD_PRELOAD");
    }
    testbed_ = umockdev_testbed_new();
    // The root directory comes back as an allocated GLib string; it is copied into root_ and
    // freed.
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
    handler_ = umockdev_ioctl_base_new();
    // Every ioctl on a node attached to this handler raises "handle-ioctl", and the static
    // HandleIoctl gets this bus back as its user data.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedUsbBus::HandleIoctl), this);
}

EmulatedUsbBus::~EmulatedUsbBus()
{
    // The signal is disconnected first, so the handler can no longer call into this object while
    // it is torn down.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    g_object_unref(testbed_);
    // ReleaseAll fails the URBs each device still holds and drops the references taken on their
    // clients and data.
    for (auto& device : devices_) {
        device->ReleaseAll();
    }
}

sim::SimulatedPrinter& EmulatedUsbBus::AddPrinter(int port, const sim::PrinterScenario& scenario, UsbShape shape)
{
    // The model and device list change under the lock, but PutOnBus runs after it is released
    // because it calls into the testbed. If Open yields no session, 0 is stored and IsCurrent
    // decides about it later.
    Device* device = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        sim::SimulatedPrinter& model = printers_.AddPrinter(scenario);
        device = &AddDevice(model.index(), port, scenario.vendorId, scenario.productId, shape);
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
        // Printer index -1 marks a device that is not a printer: it shows keyboard descriptors,
        // gets no driver bound, has its URB submissions refused with EINVAL and is skipped by
        // Sync.
        device = &AddDevice(-1, port, vendorId, productId, UsbShape::TwoWay);
    }
    PutOnBus(*device);
}

EmulatedUsbBus::Device& EmulatedUsbBus::AddDevice(int printer, int port, std::uint16_t vendorId,
                                                  std::uint16_t productId, UsbShape shape)
{
    // Callers hold lock_. Addresses come from nextAddress_ and only grow: the first device gets
    // 002 and node /dev/bus/usb/001/002, and a printer's later device gets a higher one. The sysfs
    // path depends only on the port, so every device of one printer shares it.
    auto device = std::make_unique<Device>();
    device->printer = printer;
    device->port = port;
    device->vendorId = vendorId;
    device->productId = productId;
    device->shape = shape;
    device->address = nextAddress_++;
    device->sysfsPath = Format("/sys/devices/usb1/1-%d", port);
    device->devnode = Format("/dev/bus/usb/001/%03d", device->address);
    // The kernel binds its printer driver to a new printer.
    device->BindDriver(printer >= 0);
    // Devices are held by unique_ptr and never erased, so a Device pointer kept after the lock is
    // released stays valid, and the vector records every device ever shown.
    devices_.push_back(std::move(device));
    return *devices_.back();
}

// The handler is attached before the device is announced. The description is a umockdev record: P
// gives the sysfs path, N the node, E the properties, A the attributes and H the descriptors as
// hex.
void EmulatedUsbBus::PutOnBus(Device& device)
{
    // The handler first, so that an open right after the add event is answered.
    umockdev_testbed_attach_ioctl(testbed_, device.devnode.c_str(), handler_, nullptr);
    const std::string description = Format(
        "P: /devices/usb1/1-%d\nN: bus/usb/001/%03d\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "E: BUSNUM=001\nE: DEVNUM=%03d\nE: DEVNAME=%s\nA: busnum=1\\n\nA: devnum=%d\\n\nA: speed=480\\n\n"
        "A: bConfigurationValue=1\\n\nA: idVendor=%04x\\n\nA: idProduct=%04x\\n\nH: descriptors=%s\n",
        device.port, device.address, device.address, device.devnode.c_str(), device.address, device.vendorId,
        device.productId, device.Descriptors().c_str());
    umockdev_testbed_add_from_string(testbed_, description.c_str(), nullptr);
    std::lock_guard<std::mutex> guard(lock_);
    // onBus turns true only once the testbed knows the device, so CurrentDevice and Sync do not
    // pick it up earlier.
    device.onBus = true;
}

void EmulatedUsbBus::Sync()
{
    // Sync works in two phases: it decides under the lock who leaves and who returns, then makes
    // the testbed calls with the lock released.
    std::vector<Device*> leaving;
    std::vector<int> returning;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& device : devices_) {
            if (device->printer < 0 || !device->onBus) {
                continue;
            }
            sim::SimulatedPrinter& model = *printers_.printer(device->printer);
            // A session that is no longer current means the printer left or restarted. The device
            // is marked gone so further ioctls on it fail with ENODEV, and its waiting URBs
            // complete with -ESHUTDOWN so the client can still reap them.
            if (!model.IsCurrent(device->session)) {
                device->gone = true;
                device->FailAllInFlight(-ESHUTDOWN);
                device->onBus = false;
                leaving.push_back(device.get());
            }
        }
        // The first loop has already cleared onBus for leaving devices, so a printer that
        // restarted both leaves and comes back in the same Sync.
        for (int index = 0; index < printers_.printerCount(); ++index) {
            if (CurrentDevice(index) == nullptr && printers_.printer(index)->IsPresent()) {
                returning.push_back(index);
            }
        }
    }
    for (Device* device : leaving) {
        // The remove uevent is sent before the device goes, so listeners learn of the removal.
        umockdev_testbed_uevent(testbed_, device->sysfsPath.c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, device->sysfsPath.c_str());
    }
    for (int index : returning) {
        Device* device = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // The last device recorded for the printer supplies its port, shape and cancel
            // behaviour. Driver binding comes from AddDevice anew, and halts and claimedElsewhere
            // start clear.
            const Device* before = nullptr;
            for (const auto& old : devices_) {
                if (old->printer == index) {
                    before = old.get();
                }
            }
            sim::SimulatedPrinter& model = *printers_.printer(index);
            device =
                &AddDevice(index, before->port, model.scenario().vendorId, model.scenario().productId, before->shape);
            device->cancelAnswer = before->cancelAnswer;
            device->lateBy = before->lateBy;
            device->session = model.Open(sim::PipeKind::Control).value_or(0);
        }
        PutOnBus(*device);
    }
}

void EmulatedUsbBus::Unplug(int printer)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Unplugging the model makes the current session stale. FollowPrinter then fails the
        // device's URBs at once, and Sync takes it off the bus.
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
        // Sync puts the printer back, at a new address, once the model reports it present.
        printers_.printer(printer)->Plug();
    }
    Sync();
}

// Callers hold lock_. It returns the first of the printer's devices still marked onBus, or null
// when the printer has none.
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
        // The node's real file lies under the testbed's root directory, so the path is prefixed
        // with root_.
        chmod((root_ + device->devnode).c_str(), mode);
    }
}

void EmulatedUsbBus::SetDriverBound(int printer, bool bound)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        // Rebinding also resets the printer interface's alternate setting, as BindDriver does.
        device->BindDriver(bound);
    }
}

void EmulatedUsbBus::SetClaimedElsewhere(int printer, bool claimed)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        device->claimedElsewhere = claimed;
    }
}

void EmulatedUsbBus::HaltEndpoint(int printer, std::uint8_t endpoint)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        // The endpoint stays halted until CLEAR_HALT removes it. Until then every URB submitted to
        // it completes with -EPIPE.
        device->halted.insert(endpoint);
    }
}

void EmulatedUsbBus::SetCancelAnswer(int printer, CancelAnswer answer, std::chrono::milliseconds late)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Device* device = CurrentDevice(printer)) {
        device->cancelAnswer = answer;
        // The delay matters only for CancelAnswer::Late.
        device->lateBy = late;
    }
}

std::vector<std::string> EmulatedUsbBus::KernelCalls(int printer)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> calls;
    // The list covers every device the printer has had, in the order the devices were added.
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
    // Devices are never removed, so this also counts the ones that have left the bus.
    return devices_.size();
}

std::size_t EmulatedUsbBus::SumOverDevices(int printer, const std::function<std::size_t(const Device&)>& count)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t sum = 0;
    for (const auto& device : devices_) {
        if (device->printer == printer) {
            // URBs of clients that have closed their device file are released before counting, so
            // they do not inflate the sum.
            device->ForgetVanishedClients();
            sum += count(*device);
        }
    }
    return sum;
}

std::size_t EmulatedUsbBus::UrbsInFlight(int printer)
{
    // held() counts every queue, including completed URBs not yet reaped.
    return SumOverDevices(printer, [](const Device& device) { return device.held(); });
}

std::size_t EmulatedUsbBus::ZeroLengthWrites(int printer)
{
    return SumOverDevices(printer, [](const Device& device) { return device.zeroLengthWrites; });
}

std::size_t EmulatedUsbBus::CancelsPending(int printer)
{
    // Late cancels that are not yet due and cancels that will never be answered both count as
    // pending.
    return SumOverDevices(
        printer, [](const Device& device) { return device.lateCancels.size() + device.neverCancelled.size(); });
}

// Callers hold lock_. Nodes are named by address and addresses are never reused, so at most one
// device matches a node.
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
    // TRUE tells umockdev this handler answered the ioctl; FALSE leaves the ioctl unanswered by
    // it.
    return static_cast<EmulatedUsbBus*>(self)->Handle(client) ? TRUE : FALSE;
}

bool EmulatedUsbBus::Handle(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> guard(lock_);
    Device* device = DeviceOf(client);
    if (device == nullptr) {
        return false;
    }
    // URBs of vanished clients are dropped first, so they are never matched against this request.
    device->ForgetVanishedClients();
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    switch (request) {
    case USBDEVFS_SUBMITURB:
        Submit(*device, client);
        return true;
    case USBDEVFS_REAPURB:
    // Both reap forms are answered alike and never wait: with nothing ready the reply is an error
    // at once.
    case USBDEVFS_REAPURBNDELAY:
        Reap(*device, client);
        return true;
    case USBDEVFS_DISCARDURB:
        Discard(*device, client);
        return true;
    default:
        return HandleInterfaceCall(*device, request, client);
    }
}

namespace {

// The ioctl's argument, copied in or written back.
template <typename Value>
Value ArgumentOf(UMockdevIoctlClient* client)
{
    // The ioctl argument points into the client's memory; resolving it gives a data object holding
    // sizeof(Value) bytes of it.
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(Value), nullptr);
    Value value{};
    std::memcpy(&value, data->data, sizeof value);
    g_object_unref(data);
    return value;
}

template <typename Value>
void SetArgument(UMockdevIoctlClient* client, const Value& value)
{
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(Value), nullptr);
    std::memcpy(data->data, &value, sizeof value);
    g_object_unref(data);
}

void Fail(UMockdevIoctlClient* client, int error)
{
    // An ioctl fails with result -1 and the given errno.
    umockdev_ioctl_client_complete(client, -1, error);
}

void Succeed(UMockdevIoctlClient* client)
{
    umockdev_ioctl_client_complete(client, 0, 0);
}

// usbfs is the kernel's name for an interface a program has claimed.
void AnswerGetDriver(const EmulatedUsbDevice& device, UMockdevIoctlClient* client)
{
    // A bound usblp takes precedence over a claim by another program. With neither, ENODATA tells
    // the caller no driver holds the interface.
    const char* driver = device.driverBound ? "usblp" : device.claimedElsewhere ? "usbfs" : nullptr;
    if (driver == nullptr) {
        Fail(client, ENODATA);
        return;
    }
    auto query = ArgumentOf<usbdevfs_getdriver>(client);
    std::strncpy(query.driver, driver, sizeof query.driver - 1);
    SetArgument(client, query);
    Succeed(client);
}

// Detaching or attaching the kernel's driver.
void AnswerDriverCall(EmulatedUsbDevice& device, UMockdevIoctlClient* client)
{
    // USBDEVFS_IOCTL wraps another request. DISCONNECT detaches usblp and fails with ENODATA when
    // it is not bound. CONNECT always succeeds and, by rebinding, moves the printer interface to
    // its two-way setting.
    const int code = ArgumentOf<usbdevfs_ioctl>(client).ioctl_code;
    if (device.gone) {
        Fail(client, ENODEV);
    } else if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        if (!device.driverBound) {
            Fail(client, ENODATA);
            return;
        }
        device.BindDriver(false);
        device.kernelCalls.emplace_back("detach");
        Succeed(client);
    } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
        device.BindDriver(true);
        device.kernelCalls.emplace_back("attach");
        Succeed(client);
    } else {
        Fail(client, EINVAL);
    }
}

void AnswerSetInterface(EmulatedUsbDevice& device, UMockdevIoctlClient* client)
{
    // Select accepts only settings this shape has. For example, MultiFunction takes interface 1
    // setting 1, while TwoWay refuses interface 0 setting 1 with EINVAL.
    const auto choice = ArgumentOf<usbdevfs_setinterface>(client);
    if (device.gone) {
        Fail(client, ENODEV);
    } else if (!device.Select(static_cast<int>(choice.interface), static_cast<int>(choice.altsetting))) {
        Fail(client, EINVAL);
    } else {
        device.kernelCalls.push_back("setting " + std::to_string(choice.altsetting));
        Succeed(client);
    }
}

void AnswerClearHalt(EmulatedUsbDevice& device, UMockdevIoctlClient* client)
{
    // The argument is an unsigned int, and only its low byte names the endpoint. ENOENT comes back
    // for an endpoint outside the selected settings, e.g. 0x82 on a MultiFunction printer whose
    // interface 1 is at setting 0.
    const auto endpoint = static_cast<std::uint8_t>(ArgumentOf<unsigned int>(client));
    if (device.gone) {
        Fail(client, ENODEV);
    } else if (!device.EndpointActive(endpoint)) {
        Fail(client, ENOENT);
    } else {
        device.halted.erase(endpoint);
        device.kernelCalls.push_back("clear-halt " + EndpointText(endpoint));
        Succeed(client);
    }
}

}  // namespace

bool EmulatedUsbBus::HandleInterfaceCall(Device& device, unsigned long request, UMockdevIoctlClient* client)
{
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES:
        // The bus reports these three capabilities.
        SetArgument<guint32>(client, USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
                                         | USBDEVFS_CAP_REAP_AFTER_DISCONNECT);
        Succeed(client);
        return true;
    case USBDEVFS_GETDRIVER:
        AnswerGetDriver(device, client);
        return true;
    case USBDEVFS_IOCTL:
        AnswerDriverCall(device, client);
        return true;
    case USBDEVFS_CLAIMINTERFACE:
        // A claim is refused as busy while usblp or another program holds the interface, so the
        // library must detach the driver first.
        if (device.gone) {
            Fail(client, ENODEV);
        } else if (device.driverBound || device.claimedElsewhere) {
            Fail(client, EBUSY);
        } else {
            device.kernelCalls.emplace_back("claim");
            Succeed(client);
        }
        return true;
    case USBDEVFS_RELEASEINTERFACE:
        // The release is recorded even on a device that has gone, and then fails with ENODEV.
        device.kernelCalls.emplace_back("release");
        device.gone ? Fail(client, ENODEV) : Succeed(client);
        return true;
    case USBDEVFS_SETINTERFACE:
        AnswerSetInterface(device, client);
        return true;
    case USBDEVFS_CLEAR_HALT:
        AnswerClearHalt(device, client);
        return true;
    default:
        // Other requests are not answered here.
        return false;
    }
}

void EmulatedUsbBus::Submit(Device& device, UMockdevIoctlClient* client)
{
    // A device that has gone refuses new URBs with ENODEV, and a device that is not a printer
    // refuses them with EINVAL.
    if (device.gone || device.printer < 0) {
        umockdev_ioctl_client_complete(client, -1, device.gone ? ENODEV : EINVAL);
        return;
    }
    HeldUrb held;
    held.client = client;
    // The client and URB data are referenced because the URB outlives this ioctl: it is completed
    // and reaped later, and Release drops these references.
    g_object_ref(client);
    held.urb = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb), nullptr);
    const auto length = static_cast<std::size_t>(held.fields().buffer_length);
    if (length > 0) {
        // The buffer field holds a pointer into client memory; resolving it at that offset with
        // buffer_length bytes gives the data the transfer reads or fills.
        held.buffer = umockdev_ioctl_data_resolve(held.urb, offsetof(usbdevfs_urb, buffer), length, nullptr);
    }
    const usbdevfs_urb& urb = held.fields();
    if (urb.type != USBDEVFS_URB_TYPE_BULK) {
        Release(held);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // Only the selected settings' endpoints exist for the kernel.
    if (!device.EndpointActive(urb.endpoint)) {
        Release(held);
        umockdev_ioctl_client_complete(client, -1, ENOENT);
        return;
    }
    // A halted endpoint completes the URB at once with -EPIPE.
    if (device.halted.contains(urb.endpoint)) {
        device.Complete(held, -EPIPE, 0);
    } else if ((urb.endpoint & 0x80) != 0) {
        device.pendingIn.push_back(held);
    } else {
        SubmitOut(device, held);
    }
    // The submit itself succeeds whatever becomes of the URB, whose result only shows when it is
    // reaped.
    umockdev_ioctl_client_complete(client, 0, 0);
    // Each submit gives the model a chance to answer, e.g. a command just written can fill an IN
    // URB already waiting.
    FollowPrinter(device);
}

void EmulatedUsbBus::SubmitOut(Device& device, HeldUrb& held)
{
    const auto length = static_cast<std::size_t>(held.fields().buffer_length);
    if (length == 0) {
        // A zero-length packet ends a transfer on the wire; the printer's
        // command handling never sees it.
        ++device.zeroLengthWrites;
        device.Complete(held, 0, 0);
        return;
    }
    sim::SimulatedPrinter& model = *printers_.printer(device.printer);
    // The URB's whole buffer goes to the model's write pipe in one call.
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
        // The endpoint halts, so later URBs on it also get -EPIPE until CLEAR_HALT.
        device.halted.insert(held.fields().endpoint);
        device.Complete(held, -EPIPE, 0);
        break;
    }
}

// Callers hold lock_, and the device must belong to a printer.
void EmulatedUsbBus::FollowPrinter(Device& device)
{
    sim::SimulatedPrinter& model = *printers_.printer(device.printer);
    if (!model.IsCurrent(device.session)) {
        device.gone = true;
        device.FailAllInFlight(-ESHUTDOWN);
        return;
    }
    // Waiting IN URBs are served in the order they were submitted. Reading stops at the first one
    // the model has nothing for, so later URBs never overtake it.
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
            // Any outcome other than Nothing or Reply ends the URB with -ESHUTDOWN.
            device.Complete(held, -ESHUTDOWN, 0);
        }
        device.pendingIn.pop_front();
    }
}

void EmulatedUsbBus::Reap(Device& device, UMockdevIoctlClient* client)
{
    // Late cancels that are due become reapable before the search, so they can be returned by this
    // reap.
    device.ComeBackLate();
    // Only URBs of the asking client match, so two open device files never reap each other's URBs.
    const auto found = std::find_if(device.reapable.begin(), device.reapable.end(),
                                    [client](const HeldUrb& held) { return held.client == client; });
    if (found == device.reapable.end()) {
        // A blocking reap with nothing ready also gets EAGAIN here. The error is ENODEV once the
        // device has gone.
        umockdev_ioctl_client_complete(client, -1, device.gone ? ENODEV : EAGAIN);
        return;
    }
    HeldUrb held = *found;
    device.reapable.erase(found);
    // The reply is written into the client's pointer argument and points at the URB data, so the
    // client gets back the URB it submitted.
    UMockdevIoctlData* pointer =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(gpointer), nullptr);
    umockdev_ioctl_data_set_ptr(pointer, 0, held.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(pointer);
    // The held references are dropped only after the client has been answered.
    Release(held);
}

void EmulatedUsbBus::Discard(Device& device, UMockdevIoctlClient* client)
{
    // DISCARDURB's argument is the URB's address in the client, which Cancel compares with each
    // held URB's client address.
    const gulong address = *reinterpret_cast<const gulong*>(umockdev_ioctl_client_get_arg(client)->data);
    if (device.Cancel(client, address)) {
        umockdev_ioctl_client_complete(client, 0, 0);
    } else {
        // EINVAL comes back when the URB is not waiting, e.g. when it has already completed.
        umockdev_ioctl_client_complete(client, -1, EINVAL);
    }
}

}  // namespace korvel::testing
