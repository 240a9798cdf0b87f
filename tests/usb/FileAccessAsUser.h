// Makes file permissions count for the calling thread even when the tests run
// as root, by setting aside the capabilities that override them. Restored when
// it goes. Capabilities belong to a thread, so the rest of the process keeps them.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvel::testing {

class FileAccessAsUser {
public:
    FileAccessAsUser()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~FileAccessAsUser()
    {
        if (active_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    FileAccessAsUser(const FileAccessAsUser&) = delete;
    FileAccessAsUser& operator=(const FileAccessAsUser&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace korvel::testing
