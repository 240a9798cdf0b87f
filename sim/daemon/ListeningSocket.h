// The daemon's listening socket: a SOCK_SEQPACKET Unix socket that only its
// owner can use. A stale socket file left by a daemon that died is replaced; a
// live daemon on the same path, or a file that is not a socket, is an error. The
// socket file goes when this object does, unless someone else's has taken its
// place meanwhile.
#pragma once

#include "platform/UniqueFd.h"

#include <string>
#include <sys/types.h>

namespace korvel::sim {

class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // False with the reason in error.
    bool Listen(const std::string& path, std::string& error);

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }

private:
    bool ClearStalePath(const std::string& path, std::string& error);

    UniqueFd fd_;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace korvel::sim
