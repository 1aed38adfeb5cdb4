// LZEXPAND over the KERNEL's file handles. A compressed source is remembered by its handle with
// its header; everything else about the file stays the KERNEL's.
#include "win/lzexpand.h"
#include "kernel/kernel_internal.h"
#include "lzexpand/szdd.h"

#include <map>

namespace {

struct CompressedFile {
    zt::lz::Header header;
};

std::map<HFILE, CompressedFile>& compressedFiles()
{
    static std::map<HFILE, CompressedFile> files;
    return files;
}

// Reads a file's bytes through a buffer; -1 at its end or on a read error (remembered).
class FileSource {
public:
    explicit FileSource(HFILE file) : file_(file) {}
    int operator()()
    {
        if (at_ == filled_) {
            if (failed_ || ended_)
                return -1;
            const UINT n = _lread(file_, buffer_, sizeof buffer_);
            if (n == static_cast<UINT>(HFILE_ERROR)) {
                failed_ = true;
                return -1;
            }
            if (n == 0) {
                ended_ = true;
                return -1;
            }
            at_ = 0;
            filled_ = n;
        }
        return buffer_[at_++];
    }
    bool failed() const { return failed_; }

private:
    HFILE file_;
    std::uint8_t buffer_[8192];
    UINT at_ = 0, filled_ = 0;
    bool failed_ = false, ended_ = false;
};

// Writes blocks to a file; a short write is a full disk.
struct FileSink {
    HFILE file;
    LONG written = 0;
    bool operator()(const std::uint8_t* bytes, std::size_t n)
    {
        if (_lwrite(file, bytes, static_cast<UINT>(n)) != n)
            return false;
        written += static_cast<LONG>(n);
        return true;
    }
};

LONG CopyPlain(HFILE source, HFILE destination)
{
    FileSink sink {destination};
    std::uint8_t buffer[8192];
    for (;;) {
        const UINT n = _lread(source, buffer, sizeof buffer);
        if (n == static_cast<UINT>(HFILE_ERROR))
            return LZERROR_READ;
        if (n == 0)
            return sink.written;
        if (!sink(buffer, n))
            return LZERROR_WRITE;
    }
}

// Reads the header at the start of a file opened for reading and leaves the position after it
// when it is compressed, at the start when it is not.
int InspectSource(HFILE file, zt::lz::Header* header, bool* compressed)
{
    std::uint8_t bytes[zt::lz::kHeaderSize];
    const UINT n = _lread(file, bytes, sizeof bytes);
    if (n == static_cast<UINT>(HFILE_ERROR))
        return LZERROR_READ;
    switch (zt::lz::ReadHeader(bytes, n, header)) {
    case zt::lz::HeaderStatus::ok: *compressed = true; return 0;
    case zt::lz::HeaderStatus::notCompressed:
        *compressed = false;
        return _llseek(file, 0, 0) == 0 ? 0 : LZERROR_READ;
    case zt::lz::HeaderStatus::damaged: return LZERROR_READ;
    case zt::lz::HeaderStatus::unknownMode: return LZERROR_UNKNOWNALG;
    }
    return LZERROR_READ;
}

}  // namespace

int LZStart()
{
    return 1;
}

void LZDone() {}

HFILE LZOpenFile(LPSTR fileName, OFSTRUCT* info, WORD style)
{
    OFSTRUCT local {};
    const HFILE file = OpenFile(fileName, info ? info : &local, style);
    if (file == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    compressedFiles().erase(file);  // a handle closed with _lclose instead of LZClose
    const bool reading = (style & (OF_WRITE | OF_READWRITE | OF_CREATE)) == 0;
    if (!reading || (style & (OF_EXIST | OF_DELETE | OF_PARSE)))
        return file;
    zt::lz::Header header;
    bool compressed = false;
    if (const int failure = InspectSource(file, &header, &compressed)) {
        _lclose(file);
        return failure;
    }
    if (compressed)
        compressedFiles()[file] = CompressedFile {header};
    return file;
}

LONG CopyLZFile(HFILE source, HFILE destination)
{
    if (!zt::kernel::IsOpenFile(source))
        return LZERROR_BADINHANDLE;
    if (!zt::kernel::IsOpenFile(destination))
        return LZERROR_BADOUTHANDLE;
    auto it = compressedFiles().find(source);
    if (it == compressedFiles().end())
        return CopyPlain(source, destination);
    FileSource in(source);
    FileSink out {destination};
    switch (zt::lz::ExpandLzss(it->second.header.length, in, out)) {
    case zt::lz::ExpandStatus::ok: return out.written;
    case zt::lz::ExpandStatus::truncated: return LZERROR_READ;
    case zt::lz::ExpandStatus::sinkFailed: return LZERROR_WRITE;
    }
    return LZERROR_READ;
}

void LZClose(HFILE file)
{
    compressedFiles().erase(file);
    if (file >= 0)
        _lclose(file);
}
