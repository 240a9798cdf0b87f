/*
 * Creates the daemon's listening Unix socket at a file path, and removes that file again when the
 * ListeningSocket is destroyed. Listen first clears a socket file left by a dead daemon. It then
 * binds a nonblocking sequenced-packet socket with owner-only permissions and records the file's
 * device and inode. The destructor unlinks the path only while it still names that same file, so a
 * file put there by another process is left alone.
 */
#include "sim/daemon/ListeningSocket.h"

#include "sim/wire/SocketPath.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::sim {
namespace {

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating null too; Listen checks the length against MaxSocketPathLength before
    // any address is built.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

}  // namespace

ListeningSocket::~ListeningSocket()
{
    // path_ is only set by a successful Listen.
    if (path_.empty()) {
        return;
    }
    struct stat status {};
    if (lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_) {
        unlink(path_.c_str());
    }
}

bool ListeningSocket::ClearStalePath(const std::string& path, std::string& error)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = SystemError("cannot examine " + path);
        return false;
    }
    if (!S_ISSOCK(status.st_mode)) {
        error = path + " exists and is not a socket; not replacing it";
        return false;
    }
    // A socket file owned by another user is never removed, even when nobody listens on it.
    if (status.st_uid != getuid()) {
        error = path + " belongs to another user; not replacing it";
        return false;
    }
    UniqueFd probe(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    // A probe that connects proves a live listener; only a refused connection is treated as stale,
    // and any other failure stops Listen.
    if (probe.valid() && connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        error = "another simulator is already listening on " + path;
        return false;
    }
    if (errno != ECONNREFUSED) {
        error = SystemError("cannot tell whether a simulator is listening on " + path);
        return false;
    }
    // Nobody listens: a daemon that died left its socket file behind.
    if (unlink(path.c_str()) != 0) {
        error = SystemError("cannot remove the stale socket " + path);
        return false;
    }
    return true;
}

bool ListeningSocket::Listen(const std::string& path, std::string& error)
{
    if (path.empty() || path.size() > MaxSocketPathLength()) {
        error =
            "socket path \"" + path + "\" is empty or longer than " + std::to_string(MaxSocketPathLength()) + " bytes";
        return false;
    }
    if (!ClearStalePath(path, error)) {
        return false;
    }
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        error = SystemError("cannot create a socket");
        return false;
    }
    const sockaddr_un address = AddressOf(path);
    // The file is created owner-only from the start, not narrowed afterwards.
    const mode_t previousMask = umask(0177);
    const int bound = bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // bind's errno is kept aside across the umask restore and put back so that SystemError reports
    // it.
    const int bindErrno = errno;
    umask(previousMask);
    if (bound != 0) {
        errno = bindErrno;
        error = SystemError("cannot bind " + path);
        return false;
    }
    struct stat status {};
    // The lstat supplies the device and inode that the destructor later compares against.
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &status) != 0) {
        error = SystemError("cannot restrict " + path + " to its owner");
        unlink(path.c_str());
        return false;
    }
    if (listen(fd.get(), 64) != 0) {
        error = SystemError("cannot listen on " + path);
        unlink(path.c_str());
        return false;
    }
    fd_ = std::move(fd);
    path_ = path;
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return true;
}

}  // namespace korvel::sim
