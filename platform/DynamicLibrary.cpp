#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace korvel {

DynamicLibrary::~DynamicLibrary()
{
    Release();
}

void DynamicLibrary::Release()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

bool DynamicLibrary::Load(const std::string& fileName)
{
    // A library loaded before is replaced, not leaked.
    Release();
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        lastError_ = error != nullptr ? error : "unknown error";
    }
    return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const
{
    if (handle_ == nullptr) {
        return nullptr;
    }
    return dlsym(handle_, name);
}

}  // namespace korvel
