/*
 * Wraps dlopen, dlsym and dlclose around one handle, which is closed on destruction or before a
 * new load. It also finds the loaded file's resolved path through the loader's link map.
 */
#include "platform/DynamicLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>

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
    // RTLD_NOW resolves every symbol at load, so unresolved ones make the load fail here.
    // RTLD_LOCAL keeps this library's symbols out of the resolution of libraries loaded later.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        // dlerror may return null. A successful load does not clear lastError_.
        lastError_ = error != nullptr ? error : "unknown error";
    }
    return handle_ != nullptr;
}

std::string DynamicLibrary::Path() const
{
    link_map* map = nullptr;
    if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
        return {};
    }
    // Resolved, so that a RUNPATH of "$ORIGIN/../lib" reads as the folder it is.
    char* resolved = realpath(map->l_name, nullptr);
    if (resolved == nullptr) {
        // When the name cannot be resolved, the loader's name is returned as it stands.
        return map->l_name;
    }
    std::string path = resolved;
    // realpath with a null buffer allocates the result with malloc, so it is released with free.
    std::free(resolved);
    return path;
}

void* DynamicLibrary::Symbol(const char* name) const
{
    if (handle_ == nullptr) {
        return nullptr;
    }
    return dlsym(handle_, name);
}

}  // namespace korvel
