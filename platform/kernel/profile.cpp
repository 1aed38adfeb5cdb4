// Private profile (INI) files. Every call looks at the file afresh (it is parsed again only
// when it changed) and every write goes straight to the file, so a write is seen by the next
// call and by other processes at once. A write changes only the lines it must: every other
// section, key, comment, blank line and line ending stays as it was, byte for byte.
#include "kernel_internal.h"

#include "win/kernel.h"
#include "zt/file_write.h"
#include "zt/kernel_ext.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

using namespace zt::kernel;

namespace {

struct Line {
    std::string text;    // without its ending
    std::string ending;  // "\r\n", "\n", "\r" or "" for a last line without one
};

struct IniFile {
    std::vector<Line> lines;
    std::string newline = "\r\n";  // for lines we add: the file's own, CRLF for a new file
    bool utf8Mark = false;         // the file starts with a UTF-8 byte-order mark, kept on writing
};

std::string_view trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The section a line opens, or nothing.
std::optional<std::string_view> sectionOf(const std::string& line)
{
    std::string_view t = trim(line);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    std::size_t close = t.find(']');
    return trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of an entry line, or nothing for comments, headers and lines without "=".
std::optional<std::string_view> keyOf(const std::string& line)
{
    std::string_view t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view key = trim(t.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return key;
}

std::string valueOf(const std::string& line)
{
    std::string_view t = trim(line);
    std::string_view v = trim(t.substr(t.find('=') + 1));
    // A value in matching quotes is read without them, as the original does.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `name` in `dir`, matched without regard to case when the exact name is not there.
std::string entryInDirectory(const std::string& dir, const std::string& name)
{
    std::string exact = dir + "/" + name;
    if (isFile(exact))
        return exact;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (EqualNoCase(e->d_name, name) && isFile(dir + "/" + e->d_name)) {
                std::string found = dir + "/" + e->d_name;
                closedir(d);
                return found;
            }
        }
        closedir(d);
    }
    return exact;
}

// Where a profile file named `file` lives on the host; empty when the name is refused.
std::string profilePath(LPCSTR file)
{
    if (!file || !*file)
        return {};
    std::string name(file);
    std::string windows = ZtWindowsDirectoryHost();
    if (name.find_first_of("/\\:") == std::string::npos)
        return entryInDirectory(windows, name);
    std::string host;
    if (name.size() >= 2 && name[1] == ':' && ZtDriveMapped(name[0])) {
        if (!ZtDosPathToHost(file, &host))
            return {};
    } else {
        // Without a drive table, a DOS path stands for a place inside the Windows directory.
        std::string rest = (name.size() >= 2 && name[1] == ':') ? name.substr(2) : name;
        for (char& c : rest)
            if (c == '\\')
                c = '/';
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        if (rest.empty())
            return {};
        std::vector<std::string> parts;
        std::stringstream split(rest);
        for (std::string part; std::getline(split, part, '/');) {
            if (part == "..")
                return {};
            if (!part.empty() && part != ".")
                parts.push_back(part);
        }
        if (parts.empty())
            return {};
        host = windows;
        for (const std::string& part : parts)
            host += "/" + part;
    }
    std::size_t cut = host.rfind('/');
    return cut == std::string::npos ? host : entryInDirectory(host.substr(0, cut), host.substr(cut + 1));
}

// What tells one state of a file from another: its identity, size and change times.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified {}, changed {};
    bool operator==(const FileKey& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
            modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
            changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Opens a regular file and tells its state; false for a missing, unreadable or non-regular
// one (a directory, a FIFO): a settings file that cannot be read reads as empty.
bool openForReading(const std::string& path, int& fd, FileKey& key)
{
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return false;
    }
    key = FileKey {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

std::string readAll(int fd)
{
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

IniFile parseIni(std::string bytes)
{
    IniFile ini;
    if (bytes.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0) {
        bytes.erase(0, kUtf8Mark.size());
        ini.utf8Mark = true;
    }
    bool sawEnding = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        Line line;
        if (end == std::string::npos) {
            line.text = bytes.substr(at);
            at = bytes.size();
        } else {
            line.text = bytes.substr(at, end - at);
            std::size_t endingLength =
                (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
            line.ending = bytes.substr(end, endingLength);
            at = end + endingLength;
            if (!sawEnding) {
                ini.newline = line.ending;
                sawEnding = true;
            }
        }
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

// The last file parsed: callers ask for one key at a time, often many in a row, and a large
// file is read and parsed once per change rather than once per key.
struct ParsedFile {
    std::string path;
    FileKey key;
    std::shared_ptr<const IniFile> ini;
};

std::mutex& cacheLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

ParsedFile& cache()
{
    static auto* parsed = new ParsedFile;
    return *parsed;
}

long parses;

std::shared_ptr<const IniFile> readIni(const std::string& path)
{
    static const auto* empty = new std::shared_ptr<const IniFile>(std::make_shared<const IniFile>());
    int fd = -1;
    FileKey key;
    if (!openForReading(path, fd, key))
        return *empty;
    std::lock_guard<std::mutex> hold(cacheLock());
    ParsedFile& last = cache();
    if (last.ini && last.path == path && last.key == key) {
        close(fd);
        return last.ini;
    }
    std::string bytes = readAll(fd);
    close(fd);
    ++parses;
    last.ini = std::make_shared<const IniFile>(parseIni(std::move(bytes)));
    last.path = path;
    last.key = key;
    return last.ini;
}

bool writeIni(const std::string& path, const IniFile& ini)
{
    std::string bytes;
    if (ini.utf8Mark)
        bytes += kUtf8Mark;
    for (const Line& line : ini.lines)
        bytes += line.text + line.ending;
    return ZtWriteFileBytes(path, bytes.data(), bytes.size());
}

// Index of the header of `section`, or -1.
int findSection(const IniFile& ini, std::string_view section)
{
    for (std::size_t i = 0; i < ini.lines.size(); ++i)
        if (auto s = sectionOf(ini.lines[i].text); s && EqualNoCase(*s, trim(section)))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section whose header is at `header`.
std::size_t sectionEnd(const IniFile& ini, int header)
{
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < ini.lines.size() && !sectionOf(ini.lines[i].text))
        ++i;
    return i;
}

int findKey(const IniFile& ini, int header, std::string_view key)
{
    std::size_t end = sectionEnd(ini, header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
        if (auto k = keyOf(ini.lines[i].text); k && EqualNoCase(*k, trim(key)))
            return static_cast<int>(i);
    return -1;
}

int copyString(std::string_view text, LPSTR buffer, int size)
{
    std::size_t n =
        text.size() < static_cast<std::size_t>(size - 1) ? text.size() : static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// A list of names, each followed by a NUL, and one more NUL at the end. When it does not fit,
// it is cut to size - 2 characters and ends with two NULs; the answer is then size - 2.
int copyList(const std::vector<std::string>& names, LPSTR buffer, int size)
{
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= static_cast<std::size_t>(size)) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size >= 2)
            buffer[1] = '\0';
        return static_cast<int>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), static_cast<std::size_t>(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

void ensureEnding(IniFile& ini)
{
    if (!ini.lines.empty() && ini.lines.back().ending.empty())
        ini.lines.back().ending = ini.newline;
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

int getString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file)
{
    std::string path = profilePath(file);
    const std::shared_ptr<const IniFile> parsed = readIni(path);
    const IniFile& ini = *parsed;
    if (!section) {
        std::vector<std::string> names;
        for (const Line& line : ini.lines)
            if (auto s = sectionOf(line.text))
                names.emplace_back(*s);
        return copyList(names, buffer, size);
    }
    int header = findSection(ini, section);
    if (!key) {
        std::vector<std::string> keys;
        if (header >= 0) {
            std::size_t end = sectionEnd(ini, header);
            for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
                if (auto k = keyOf(ini.lines[i].text))
                    keys.emplace_back(*k);
        }
        return copyList(keys, buffer, size);
    }
    int line = header >= 0 ? findKey(ini, header, key) : -1;
    if (line < 0)
        return copyString(defaultValue ? defaultValue : "", buffer, size);
    return copyString(valueOf(ini.lines[static_cast<std::size_t>(line)].text), buffer, size);
}

BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    // Names and values that would change the file's structure are refused.
    std::string_view sectionName = trim(section);
    if (sectionName.empty() || hasLineBreak(sectionName) || sectionName.find(']') != std::string_view::npos)
        return FALSE;
    std::string_view keyName = key ? trim(key) : std::string_view();
    if (key &&
        (keyName.empty() || hasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
         keyName[0] == ';' || keyName[0] == '['))
        return FALSE;
    if (value && hasLineBreak(value))
        return FALSE;

    std::string path = profilePath(file);
    if (path.empty())
        return FALSE;
    IniFile ini = *readIni(path);
    int header = findSection(ini, sectionName);

    if (!key) {
        if (header < 0)
            return TRUE;
        ini.lines.erase(ini.lines.begin() + header,
                        ini.lines.begin() + static_cast<long>(sectionEnd(ini, header)));
        return writeIni(path, ini) ? TRUE : FALSE;
    }
    if (!value) {
        int line = header >= 0 ? findKey(ini, header, keyName) : -1;
        if (line < 0)
            return TRUE;
        ini.lines.erase(ini.lines.begin() + line);
        return writeIni(path, ini) ? TRUE : FALSE;
    }

    if (header < 0) {
        ensureEnding(ini);
        if (!ini.lines.empty() && !trim(ini.lines.back().text).empty())
            ini.lines.push_back(Line {"", ini.newline});
        ini.lines.push_back(Line {"[" + std::string(sectionName) + "]", ini.newline});
        ini.lines.push_back(Line {std::string(keyName) + "=" + value, ini.newline});
        return writeIni(path, ini) ? TRUE : FALSE;
    }
    int line = findKey(ini, header, keyName);
    if (line >= 0) {
        Line& l = ini.lines[static_cast<std::size_t>(line)];
        std::string existingKey(*keyOf(l.text));  // the key keeps the spelling the file gives it
        l.text = existingKey + "=" + value;
        return writeIni(path, ini) ? TRUE : FALSE;
    }
    // A new key goes after the section's last non-blank line.
    std::size_t end = sectionEnd(ini, header);
    std::size_t at = end;
    while (at > static_cast<std::size_t>(header) + 1 && trim(ini.lines[at - 1].text).empty())
        --at;
    if (at == ini.lines.size())
        ensureEnding(ini);  // only the last line can lack an ending
    ini.lines.insert(ini.lines.begin() + static_cast<long>(at),
                     Line {std::string(keyName) + "=" + value, ini.newline});
    return writeIni(path, ini) ? TRUE : FALSE;
}

}  // namespace

// No exception leaves these calls: a file too large for memory reads as empty and is not
// written.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file)
{
    if (!buffer || size <= 0)
        return 0;
    try {
        return getString(section, key, defaultValue, buffer, size, file);
    } catch (...) {
        buffer[0] = '\0';
        return 0;
    }
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (!section && !key && !value)
        return TRUE;  // flush: every write has already reached the file
    if (!section)
        return FALSE;
    try {
        return writeString(section, key, value, file);
    } catch (...) {
        return FALSE;
    }
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    char value[256];
    const char* marker = "\x01";
    GetPrivateProfileString(section, key, marker, value, sizeof value, file);
    if (std::strcmp(value, marker) == 0)
        return static_cast<UINT>(defaultValue);
    const char* p = value;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return static_cast<UINT>(defaultValue);
    long n = 0;
    while (*p >= '0' && *p <= '9' && n < 1000000)
        n = n * 10 + (*p++ - '0');
    return static_cast<UINT>(negative ? -n : n);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, "WIN.INI");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}

long ZtProfileFileParses()
{
    std::lock_guard<std::mutex> hold(cacheLock());
    return parses;
}
