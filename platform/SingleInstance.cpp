#include "platform/SingleInstance.h"

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel {

SingleInstance::SingleInstance(const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The abstract namespace starts with a NUL byte and has no file to clean up.
    if (name.size() + 1 > sizeof(address.sun_path)) {
        return;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace korvel
