/*
 * Stores the history as lines of a file: Append ends any cut-short last line and adds the new one
 * with a single write, and ReadLast keeps the newest lines that parse as JSON objects. Both open
 * through OpenRegularFile, so a FIFO, device or folder at the path is refused instead of waited
 * on.
 */
#include "history/HistoryFile.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

constexpr const char* kFolder = "korvel-update";
constexpr const char* kFileName = "history.jsonl";

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Whether the last byte of the file is a line break (or it is empty).
bool EndsWithLineBreak(int fd)
{
    // Also true when the size or the last byte cannot be read, so such a failure adds no line
    // break.
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size == 0) {
        return true;
    }
    char last = '\n';
    return pread(fd, &last, 1, status.st_size - 1) != 1 || last == '\n';
}

// A FIFO or a device in the history's place must not hang the tool: it is
// opened without waiting and refused.
UniqueFd OpenRegularFile(const std::string& path, int flags, std::string& error)
{
    // O_NONBLOCK keeps the open from waiting for a FIFO writer; the mode 0600 only matters when
    // O_CREAT makes the file.
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        error = std::strerror(errno);
        return fd;
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        // Cleared so that ReadLast, which judges a missing file by errno being ENOENT, does not
        // take this refusal for one.
        errno = 0;
        return UniqueFd();
    }
    return fd;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LineBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
};

}  // namespace

std::string DefaultHistoryPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(state)) {
        return std::string(state) + "/" + kFolder + "/" + kFileName;
    }
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) {
        return std::string(home) + "/.local/state/" + kFolder + "/" + kFileName;
    }
    return "";
}

bool HistoryFile::Append(const std::string& line, std::string& error) const
{
    std::error_code created;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::filesystem::create_directories(folder, created);
    if (created) {
        error = "cannot create " + folder.string() + ": " + created.message();
        return false;
    }
    const UniqueFd fd(OpenRegularFile(path_, O_RDWR | O_APPEND | O_CREAT, error));
    if (!fd.valid()) {
        return false;
    }
    // A previous line left without its break, such as one cut short by a crash, is ended first so
    // that the new record starts on a line of its own.
    std::string text = EndsWithLineBreak(fd.get()) ? "" : "\n";
    text += line;
    text += '\n';
    ssize_t written = -1;
    do {
        written = ::write(fd.get(), text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (static_cast<std::size_t>(written) != text.size()) {
        error = "only " + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes written";
        return false;
    }
    return true;
}

HistoryFile::Records HistoryFile::ReadLast(std::size_t count) const
{
    Records result;
    UniqueFd fd(OpenRegularFile(path_, O_RDONLY, result.error));
    if (!fd.valid()) {
        // Only a missing file counts as no history yet, with the error cleared; any other failure
        // keeps its reason.
        result.missing = errno == ENOENT;
        if (result.missing) {
            result.error.clear();
        }
        return result;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd.get(), "r"));
    if (!file) {
        result.error = std::strerror(errno);
        return result;
    }
    // Released only after fdopen succeeded: from here the FILE owns the descriptor and closes it,
    // while a failed fdopen leaves it with fd.
    fd.Release();
    std::deque<nlohmann::ordered_json> last;
    LineBuffer buffer;
    ssize_t length = 0;
    while ((length = getline(&buffer.data, &buffer.capacity, file.get())) >= 0) {
        // Parsing without exceptions yields a discarded value for a malformed or cut-short line,
        // which is not an object and is skipped; the line's trailing break is only whitespace to
        // the parser.
        auto record = nlohmann::ordered_json::parse(buffer.data, buffer.data + length, nullptr, false);
        if (!record.is_object()) {
            continue;
        }
        last.push_back(std::move(record));
        // Keeps the newest count records: with count 2 and lines A, B, C it ends holding B and C;
        // with count 0 it ends empty.
        if (last.size() > count) {
            last.pop_front();
        }
    }
    if (std::ferror(file.get())) {
        result.error = std::strerror(errno);
    }
    result.records.assign(std::make_move_iterator(last.begin()), std::make_move_iterator(last.end()));
    return result;
}

}  // namespace korvel
