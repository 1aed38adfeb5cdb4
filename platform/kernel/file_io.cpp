// Files by DOS path: OpenFile and the _l functions over host file descriptors.
#include "kernel_internal.h"
#include "module_table.h"

#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>

namespace {

// DOS error codes.
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kAccessDenied = 5;

// The descriptors opened through this layer and not yet closed. The read, write, seek and close
// functions refuse a number that is not in it, so a caller cannot reach descriptors the host
// program opened for itself. The set is never destroyed, so it can still be used during program
// exit.
std::set<int>& openFiles()
{
    static auto* files = new std::set<int>;
    return *files;
}

bool ours(HFILE file)
{
    return openFiles().count(file) != 0;
}

// Every error other than the two named becomes access denied, so running out of descriptors, for
// instance, is also reported as 5.
UINT dosError(int error)
{
    switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    default: return kAccessDenied;
    }
}

int hostFlags(int mode)
{
    // Only the two lowest bits choose the access; sharing bits and other style flags are ignored
    // here.
    switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of `name`; a bare name is searched for when `search` is set. Empty when the
// path cannot be translated.
std::string locate(LPCSTR name, bool search)
{
    std::string host;
    bool bare = std::strpbrk(name, "/\\:") == nullptr;
    if (!ZtDosPathToHost(name, &host))
        return {};
    if (!bare || !search || isFile(host))
        return host;
    std::string windows = ZtWindowsDirectoryHost();
    // The order matters when a name exists in several places: the Windows directory wins, then its
    // SYSTEM directory, then the directory of the main module. A module at "/games/app/run" gives
    // "/games/app".
    std::string candidates[] = {windows, windows + "/SYSTEM", [] {
                                    std::string p = ZtModuleHostPath(GetModuleHandle(nullptr));
                                    std::size_t cut = p.rfind('/');
                                    return cut == std::string::npos ? std::string(".") : p.substr(0, cut);
                                }()};
    for (const std::string& dir : candidates) {
        std::string found;
        // The directory is turned into DOS form and joined to the name there, so that the name
        // goes through the same translation as any other DOS path.
        if (ZtDosPathToHost((ZtHostPathToDos(dir) + "\\" + name).c_str(), &found) && isFile(found))
            return found;
    }
    // Found nowhere: the first translation is returned, and opening it then fails with the host's
    // own error, which becomes the DOS code.
    return host;
}

HFILE track(int fd)
{
    if (fd < 0)
        return HFILE_ERROR;
    openFiles().insert(fd);
    return fd;
}

}  // namespace

bool zt::kernel::IsOpenFile(HFILE file)
{
    return ours(file);
}

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style)
{
    OFSTRUCT scratch {};
    OFSTRUCT* of = info ? info : &scratch;
    // A reopen takes the path stored by an earlier call and ignores fileName.
    const char* name = (style & OF_REOPEN) ? of->szPathName : fileName;
    of->cBytes = sizeof(OFSTRUCT);
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    if (!name || !*name) {
        of->nErrCode = kFileNotFound;
        return HFILE_ERROR;
    }
    // Creation does not search, or a new file could overwrite one of the same name in a system
    // directory.
    std::string host = locate(name, (style & OF_CREATE) == 0);
    if (host.empty()) {
        of->nErrCode = kPathNotFound;
        return HFILE_ERROR;
    }
    std::string dos = ZtHostPathToDos(host);
    // On a reopen, name points into szPathName itself, so the stored path is left as it is.
    // Otherwise the full DOS path is stored, cut to fit with its terminator, for a later
    // OF_REOPEN.
    if (&of->szPathName[0] != name) {
        std::size_t n = dos.size() < OFS_MAXPATHNAME - 1 ? dos.size() : OFS_MAXPATHNAME - 1;
        std::memcpy(of->szPathName, dos.data(), n);
        of->szPathName[n] = '\0';
    }
    // Parsing ends here: the path has been filled in, but no file is opened and 0 is not a handle.
    if (style & OF_PARSE)
        return 0;
    if (style & OF_DELETE) {
        if (unlink(host.c_str()) != 0) {
            of->nErrCode = dosError(errno);
            return HFILE_ERROR;
        }
        // Here and for OF_EXIST, 1 only means success. It is not tracked, so it must not be passed
        // to _lclose.
        return 1;
    }
    int flags = (style & OF_CREATE) ? (O_RDWR | O_CREAT | O_TRUNC) : hostFlags(style);
    int fd = open(host.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        of->nErrCode = dosError(errno);
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        close(fd);
        return 1;
    }
    return track(fd);
}

HFILE _lopen(LPCSTR path, int mode)
{
    std::string host;
    if (!path || !ZtDosPathToHost(path, &host))
        return HFILE_ERROR;
    return track(open(host.c_str(), hostFlags(mode) | O_CLOEXEC));
}

HFILE _lcreat(LPCSTR path, int attributes)
{
    std::string host;
    if (!path || !ZtDosPathToHost(path, &host))
        return HFILE_ERROR;
    // The mode applies to later opens; the descriptor returned now can be written even when the
    // new file is read-only.
    mode_t mode = (attributes & 1) ? 0444 : 0644;  // attribute 1: read-only
    return track(open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
}

LONG _hread(HFILE file, void* buffer, LONG bytes)
{
    if (!ours(file) || bytes < 0 || (!buffer && bytes))
        return HFILE_ERROR;
    LONG total = 0;
    // A host read may return fewer bytes than asked for, so it is repeated until the request is
    // filled or the file ends. A total below bytes therefore means the end was reached.
    while (total < bytes) {
        ssize_t n = read(file, static_cast<char*>(buffer) + total, static_cast<std::size_t>(bytes - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return HFILE_ERROR;
        if (n == 0)
            break;
        total += static_cast<LONG>(n);
    }
    return total;
}

LONG _hwrite(HFILE file, const void* buffer, LONG bytes)
{
    if (!ours(file) || bytes < 0 || (!buffer && bytes))
        return HFILE_ERROR;
    if (bytes == 0)  // a write of nothing sets the file's end here, as the original does
        return ftruncate(file, lseek(file, 0, SEEK_CUR)) == 0 ? 0 : HFILE_ERROR;
    LONG total = 0;
    while (total < bytes) {
        ssize_t n =
            write(file, static_cast<const char*>(buffer) + total, static_cast<std::size_t>(bytes - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return HFILE_ERROR;
        total += static_cast<LONG>(n);
    }
    return total;
}

UINT _lread(HFILE file, void* buffer, UINT bytes)
{
    LONG n = _hread(file, buffer, bytes);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes)
{
    LONG n = _hwrite(file, buffer, bytes);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    if (!ours(file) || origin < 0 || origin > 2)
        return HFILE_ERROR;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t at = lseek(file, offset, whence[origin]);
    // A position that does not fit a LONG is reported as an error, though the file position has
    // already moved.
    if (at < 0 || at > LONG_MAX)
        return HFILE_ERROR;
    return static_cast<LONG>(at);
}

HFILE _lclose(HFILE file)
{
    if (!ours(file))
        return HFILE_ERROR;
    // Removed before closing, because the host may give the same number to the next file opened by
    // anyone.
    openFiles().erase(file);
    return close(file) == 0 ? 0 : HFILE_ERROR;
}
