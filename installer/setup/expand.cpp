/*
 * Expands one compressed file through the LZ library and puts it in place by a rename. ExpandFile
 * goes through session, source, header, space check, temporary file, copy, close and rename in
 * that order, and any failure is reported through ReportCopyError and ends it at once. Three guard
 * classes then undo what was done so far. Locals are destroyed in reverse order of declaration, so
 * the output is closed before its temporary file is deleted, and the LZ session ends last.
 */
#include "installer/setup/expand.h"

#include <cstring>
#include <string>

#include "installer/setup/directories.h"
#include "installer/setup/messages.h"
#include "win/dos.h"
#include "win/lzexpand.h"

namespace {

constexpr std::uint8_t kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr int kSzddHeaderSize = 14;

// One LZStart, balanced by its LZDone on every path.
class ExpansionSession {
public:
    ExpansionSession() : status_(LZStart()) {}
    ~ExpansionSession()
    {
        // A negative status means that LZStart failed, and there is no session to end.
        if (status_ >= 0)
            LZDone();
    }
    ExpansionSession(const ExpansionSession&) = delete;
    ExpansionSession& operator=(const ExpansionSession&) = delete;
    int status() const { return status_; }

private:
    int status_;
};

// An open file of LZOpenFile, closed once.
class LzFile {
public:
    explicit LzFile(HFILE file) : file_(file) {}
    ~LzFile()
    {
        if (file_ >= 0)
            LZClose(file_);
    }
    LzFile(const LzFile&) = delete;
    LzFile& operator=(const LzFile&) = delete;
    HFILE get() const { return file_; }
    // Closes it now; FALSE when the system could not finish writing it.
    BOOL Close()
    {
        const HFILE file = file_;
        // Cleared before the close, so that the destructor does not close the handle a second
        // time, even if this close fails.
        file_ = -1;
        return _lclose(file) != HFILE_ERROR;
    }

private:
    HFILE file_;
};

// A temporary file beside the destination that is removed unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            _unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    BOOL MoveOver(LPCSTR destination)
    {
        if (_dos_rename(path_.c_str(), destination) != 0)
            return FALSE;
        // An empty path tells the destructor that nothing is left to remove.
        path_.clear();
        return TRUE;
    }

private:
    std::string path_;
};

// "<destination's directory>\~exp<n>.tmp" for the first n that names no file.
std::string FreeTemporaryName(LPCSTR destination)
{
    std::string directory = destination;
    const std::size_t cut = directory.rfind('\\');
    // "c:\plugins\a.8bf" gives "c:\plugins\~exp0.tmp". Staying in the destination's directory
    // keeps the rename on one drive. A bare name gives a temporary file in the current directory.
    directory = cut == std::string::npos ? std::string() : directory.substr(0, cut + 1);
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = directory + "~exp" + std::to_string(n) + ".tmp";
        if (!FileExists(candidate.c_str()))
            return candidate;
    }
    // All 1000 names are taken; ExpandFile sees the empty string and gives up.
    return std::string();
}

bool FitsOnDrive(LPCSTR destination, std::uint32_t length)
{
    const DWORD free = FreeKilobytes(DriveOfPath(destination));
    if (free == 0)
        return true;  // the drive cannot tell: the copy itself will find out
    // Rounds up to whole kilobytes, 1025 bytes needing 2. The sum is done in 64 bits because a
    // length near 4 GB would wrap in 32.
    const std::uint64_t needed = (static_cast<std::uint64_t>(length) + 1023) / 1024;
    return needed <= free;
}

}  // namespace

BOOL ReadCompressedLength(LPCSTR source, std::uint32_t* length)
{
    OFSTRUCT info {};
    const HFILE file = OpenFile(source, &info, OF_READ);
    if (file == HFILE_ERROR)
        return FALSE;
    std::uint8_t header[kSzddHeaderSize] = {};
    const UINT got = _lread(file, header, sizeof header);
    _lclose(file);
    // A file shorter than the header fails here as well, and *length is then left untouched. The
    // size lies in bytes 10 to 13, lowest first: 00 04 01 00 means 66560.
    if (got != sizeof header || std::memcmp(header, kSzddMagic, sizeof kSzddMagic) != 0)
        return FALSE;
    *length = static_cast<std::uint32_t>(header[10]) | (static_cast<std::uint32_t>(header[11]) << 8) |
        (static_cast<std::uint32_t>(header[12]) << 16) | (static_cast<std::uint32_t>(header[13]) << 24);
    return TRUE;
}

int ExpandFile(LPCSTR source, LPCSTR destination)
{
    ExpansionSession session;
    if (session.status() < 0)
        return ReportCopyError(session.status(), "");

    char sourceName[OFS_MAXPATHNAME * 2];
    // LZOpenFile takes a writable name, so it gets a copy. strncpy adds no zero when the source
    // fills the space, hence the next line.
    std::strncpy(sourceName, source, sizeof sourceName - 1);
    sourceName[sizeof sourceName - 1] = '\0';
    OFSTRUCT sourceInfo {};
    LzFile from(LZOpenFile(sourceName, &sourceInfo, OF_READ));
    if (from.get() < 0)
        return ReportCopyError(from.get(), source);
    // Every distribution file is compressed: anything else is a damaged file, not a module.
    std::uint32_t length = 0;
    if (!ReadCompressedLength(source, &length))
        return ReportCopyError(LZERROR_READ, source);
    if (!FitsOnDrive(destination, length))
        return ReportCopyError(LZERROR_WRITE, source);

    TemporaryFile temporary(FreeTemporaryName(destination));
    if (temporary.path().empty())
        return ReportCopyError(LZERROR_BADINHANDLE, destination);
    // Again a writable copy; the guard's own path stays as it is for the rename or the removal.
    std::string temporaryName = temporary.path();
    OFSTRUCT destinationInfo {};
    LzFile to(LZOpenFile(temporaryName.data(), &destinationInfo, OF_CREATE | OF_WRITE));
    if (to.get() < 0)
        return ReportCopyError(LZERROR_BADINHANDLE, destination);

    // The result is the number of bytes written, or a negative LZ error code, which is passed on
    // as it is.
    const LONG copied = CopyLZFile(from.get(), to.get());
    if (copied < 0)
        return ReportCopyError(copied, source);
    // The count must match the size the header promised. The file is closed before the rename, and
    // a failed close counts as a failed write. If the sizes differ, Close is skipped and the
    // destructor closes the file.
    if (static_cast<std::uint32_t>(copied) != length || !to.Close())
        return ReportCopyError(LZERROR_WRITE, source);
    if (!temporary.MoveOver(destination))
        return ReportCopyError(LZERROR_BADINHANDLE, destination);
    return 1;
}
