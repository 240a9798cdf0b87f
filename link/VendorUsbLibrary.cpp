/*
 * Loads the vendor library file once per object and binds each entry point by its exported name.
 * Bind fills the function pointers, and IsBound is the single test of whether the channel can use
 * them.
 */
#include "link/VendorUsbLibrary.h"

namespace korvel {
namespace {

template <typename Fn>
Fn Lookup(const DynamicLibrary& library, const char* name)
{
    // The cast trusts that each Fn type matches the exported function's real signature.
    return reinterpret_cast<Fn>(library.Symbol(name));
}

}  // namespace

bool VendorUsbLibrary::Bind(const std::string& fileName)
{
    if (module) {
        return IsBound();
    }
    module = std::make_unique<DynamicLibrary>();
    if (!module->Load(fileName)) {
        return false;
    }
    SetVenderID = Lookup<SetVenderIDFn>(*module, "SetVenderID");
    SetProductID = Lookup<SetProductIDFn>(*module, "SetProductID");
    UsbOpenCont = Lookup<UsbOpenContFn>(*module, "UsbOpenCont");
    UsbOpenBulk = Lookup<UsbOpenBulkFn>(*module, "UsbOpenBulk");
    UsbDeviceIoControl = Lookup<UsbDeviceIoControlFn>(*module, "UsbDeviceIoControl");
    Describe = Lookup<PrnChanDescribeFn>(*module, "PrnChanDescribe");
    return IsBound();
}

bool VendorUsbLibrary::IsBound() const
{
    // module is tested first, so IsLoaded is never called through a null pointer.
    return module && module->IsLoaded() && SetVenderID != nullptr && SetProductID != nullptr && UsbOpenCont != nullptr
           && UsbOpenBulk != nullptr && UsbDeviceIoControl != nullptr;
}

}  // namespace korvel
