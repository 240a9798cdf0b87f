#include "cli/printers/SysfsUsbDevices.h"

#include <dirent.h>

#include <charconv>
#include <fstream>
#include <memory>

namespace korvel::cli {
namespace {

struct IdFile {
    bool exists = false;
    // Nothing when the file holds no hexadecimal id.
    std::optional<std::uint16_t> id;
};

// sysfs writes an id as four lower-case hexadecimal digits and a line break.
IdFile ReadId(const std::string& file)
{
    std::ifstream stream(file);
    if (!stream) {
        return {};
    }
    std::string text;
    std::getline(stream, text);
    std::uint16_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id, 16);
    if (text.empty() || error != std::errc() || stop != end) {
        return {.exists = true, .id = std::nullopt};
    }
    return {.exists = true, .id = id};
}

}  // namespace

std::optional<int> CountOtherUsbDevices(const std::string& devicesDir, std::uint16_t vendorId, std::uint16_t productId)
{
    // Plain opendir and file reads, which umockdev redirects to its own /sys:
    // the count follows an emulated bus as it does the real one.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(devicesDir.c_str()), &closedir);
    if (!dir) {
        return std::nullopt;
    }
    const std::string folder = devicesDir + "/";
    int count = 0;
    // cppcheck-suppress readdirCalled ; one thread reads this stream, and readdir_r is deprecated
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string device = folder + name;
        const IdFile vendor = ReadId(device + "/idVendor");
        if (vendor.exists && (vendor.id != vendorId || ReadId(device + "/idProduct").id != productId)) {
            ++count;
        }
    }
    return count;
}

}  // namespace korvel::cli
