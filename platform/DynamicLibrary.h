// A shared library loaded with the standard search and released when the owner
// goes away.
#pragma once

#include <string>

namespace korvel {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // dlopen with RTLD_NOW: LD_LIBRARY_PATH, then RUNPATH, then the system. A
    // library loaded before is released first.
    bool Load(const std::string& fileName);
    bool IsLoaded() const { return handle_ != nullptr; }

    // Null when the library is not loaded or lacks the symbol.
    void* Symbol(const char* name) const;

    std::string LastError() const { return lastError_; }
    // The file the loader chose, which the standard search may have found in
    // any of several folders; empty when not loaded.
    std::string Path() const;

private:
    void Release();

    void* handle_ = nullptr;
    std::string lastError_;
};

}  // namespace korvel
