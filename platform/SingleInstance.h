// A system-wide name that marks one running copy of the tool. It is an abstract
// Unix socket, so the kernel frees it when the process dies, however it dies.
#pragma once

#include <string>

namespace korvel {

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process holds the name or it could not be claimed.
    bool Claimed() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace korvel
