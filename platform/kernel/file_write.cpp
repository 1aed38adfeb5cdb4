// The one way files are written: see zt/file_write.h.
#include "zt/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <new>

namespace {

// Writes a file through a caller's callback so that a regular target is replaced whole or, on
// failure before the rename, left as it was. WriteAny follows links to the real target and then
// picks the way: a temporary file renamed over a regular or missing target, or a direct write for
// anything else that is not a directory. Both ways end in WriteThrough, and errors travel up as
// errno values with 0 for success, until ZtWriteFile turns them into a bool and a message.
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path's links

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be
    // opened as a directory.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to `path` reaches: links followed to the last name, which need not exist.
// 0 or the errno that stops it.
int FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        // A missing last name is no error: it is the file to be created, even when a dangling link
        // led to it.
        if (lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        char buffer[PATH_MAX];
        ssize_t n = readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return errno;
        std::string link(buffer, static_cast<std::size_t>(n));
        // A relative link counts from the directory that holds the link: "/a/l" pointing to "../b"
        // becomes "/a/../b".
        target = link[0] == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    return ELOOP;
}

mode_t NewFileMode()
{
    static const mode_t mode = [] {
        // The mask can only be read by setting it, so it is put back at once, and the static keeps
        // this to a single time. A mask of 022 gives 0644.
        mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Runs `write` over the open descriptor `fd` (which it takes over) and flushes to disk.
// 0 or an errno.
int WriteThrough(int fd, const std::function<bool(std::FILE*)>& write, bool mustSync)
{
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        int e = errno;
        close(fd);
        return e;
    }
    int failure = 0;
    try {
        // Cleared so that a callback that fails without setting errno yields EIO and not some
        // older error.
        errno = 0;
        if (!write(f))
            failure = errno ? errno : EIO;
    } catch (const std::bad_alloc&) {
        failure = ENOMEM;
    } catch (...) {
        failure = EIO;
    }
    // fsync only covers what has left the stdio buffer, so the flush comes first. The earliest
    // failure is the one kept.
    if (std::fflush(f) != 0 && !failure)
        failure = errno;
    // Devices and FIFOs cannot be synced (EINVAL, EROFS): what they took is theirs.
    if (!failure && fsync(fileno(f)) != 0 && mustSync)
        failure = errno;
    if (std::fclose(f) != 0 && !failure)
        failure = errno;
    return failure;
}

int WriteReplacing(const std::string& target, const struct stat* existing,
                   const std::function<bool(std::FILE*)>& write)
{
    const std::string directory = DirectoryOf(target);
    // It lies beside the target because rename cannot cross file systems. For "/a/b.txt" the
    // pattern is "/a/.b.txt.XXXXXX", and mkostemp fills in the last six characters in place.
    std::string temporary = directory + "/." + NameOf(target) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // mkostemp creates the file with mode 0600, so the old file's permission bits are carried
    // over; without that, a replaced program would lose its execute bits.
    const mode_t mode = existing ? (existing->st_mode & 0777) : NewFileMode();
    int failure = fchmod(fd, mode) == 0 ? 0 : errno;
    if (!failure)
        failure = WriteThrough(fd, write, true);
    else
        close(fd);
    // Renamed only after the contents have been synced and closed, so the target's name never
    // leads to a half-written file.
    if (!failure && std::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure) {
        unlink(temporary.c_str());
        return failure;
    }
    // The rename itself reaches the disk with the directory.
    int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Errors here are not reported, as the new file is already in place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

int WriteDirectly(const std::string& target, const std::function<bool(std::FILE*)>& write)
{
    // No O_CREAT or O_TRUNC, as the target exists and is not a regular file. O_NOCTTY keeps a
    // terminal from becoming the process's controlling one.
    int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return WriteThrough(fd, write, false);
}

int WriteAny(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    if (path.empty())
        return ENOENT;
    std::string target;
    if (int e = FollowLinks(path, target))
        return e;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        return WriteReplacing(target, nullptr, write);
    }
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (S_ISREG(st.st_mode))
        return WriteReplacing(target, &st, write);
    return WriteDirectly(target, write);
}

}  // namespace

bool ZtWriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string* error)
{
    int failure = 0;
    try {
        errno = 0;
        failure = WriteAny(path, write);
    } catch (...) {
        failure = ENOMEM;  // only the paths' own strings allocate here
    }
    if (failure && error) {
        // Building the message may itself run out of memory; the result is still false then, only
        // without the text.
        try {
            *error = "cannot write " + path + ": " + std::strerror(failure);
        } catch (...) {
        }
    }
    return failure == 0;
}

bool ZtWriteFileBytes(const std::string& path, const void* data, std::size_t size, std::string* error)
{
    return ZtWriteFile(
        path, [&](std::FILE* f) { return size == 0 || std::fwrite(data, 1, size, f) == size; }, error);
}
