// DOS paths on the host: the drive table, the Windows directory and the translation between
// DOS and host paths. A translated path never leaves the root it starts from.
#include "kernel_internal.h"

#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct PathState {
    std::string drives[26];
    std::string windowsDirectory; // configured; empty: from the environment
    std::string created;          // the directory last made sure of
};

PathState& state()
{
    static PathState* s = new PathState;
    return *s;
}

std::string withoutTrailingSlashes(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

void makeDirectories(const std::string& path)
{
    std::string partial;
    std::size_t at = 0;
    while (at != std::string::npos) {
        std::size_t next = path.find('/', at + 1);
        partial = path.substr(0, next);
        if (!partial.empty())
            mkdir(partial.c_str(), 0755);
        at = next;
    }
}

// The name of the entry of `dir` called `name` in any case: `name` itself when it exists or
// when no entry matches.
std::string existingSpelling(const std::string& dir, std::string_view name)
{
    std::string exact(name);
    struct stat st{};
    if (lstat((dir == "/" ? "/" + exact : dir + "/" + exact).c_str(), &st) == 0)
        return exact;
    std::string found = exact;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (zt::kernel::EqualNoCase(e->d_name, name)) {
                found = e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

// Joins `relative` (already with '/' separators) to `root`, resolving "." and "..";
// FALSE when ".." would climb above root.
bool joinUnder(const std::string& root, std::string_view relative, std::string* out)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= relative.size()) {
        std::size_t next = relative.find('/', at);
        if (next == std::string_view::npos)
            next = relative.size();
        std::string_view part = relative.substr(at, next - at);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    // DOS names match without regard to case: each part takes the spelling of the entry that
    // exists on the host, when one does.
    std::string result = root == "/" ? std::string() : root;
    for (std::string_view part : parts) {
        std::string dir = result.empty() ? std::string("/") : result;
        result += '/';
        result += existingSpelling(dir, part);
    }
    if (result.empty())
        result = "/";
    // A symbolic link inside the root must not lead out of it either.
    if (root != "/") {
        char realRoot[PATH_MAX];
        if (!realpath(root.c_str(), realRoot))
            return false;
        std::string existing = result;
        char resolved[PATH_MAX];
        while (!realpath(existing.c_str(), resolved)) {
            std::size_t cut = existing.rfind('/');
            if (cut == std::string::npos || cut == 0)
                return false;
            existing.resize(cut);
        }
        std::string r = resolved, base = realRoot;
        if (base != "/" && r != base && r.compare(0, base.size() + 1, base + "/") != 0)
            return false;
    }
    *out = result;
    return true;
}

UINT copyOut(const std::string& text, LPSTR buffer, UINT size)
{
    if (!buffer || size == 0 || text.size() + 1 > size)
        return static_cast<UINT>(text.size() + 1); // the size the buffer needs
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

} // namespace

void ZtSetWindowsDirectory(LPCSTR hostPath)
{
    state().windowsDirectory = hostPath ? withoutTrailingSlashes(hostPath) : std::string();
}

std::string ZtWindowsDirectoryHost()
{
    PathState& s = state();
    std::string dir = s.windowsDirectory;
    if (dir.empty()) {
        if (const char* env = std::getenv("ZT_WINDIR"); env && *env) {
            dir = env;
        } else {
            std::string config;
            if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
                config = xdg;
            else if (const char* home = std::getenv("HOME"); home && *home)
                config = std::string(home) + "/.config";
            else
                config = "/tmp";
            dir = config + "/zeltramor/windows";
        }
        dir = withoutTrailingSlashes(dir);
    }
    if (s.created != dir) {
        makeDirectories(dir);
        s.created = dir;
    }
    return dir;
}

void ZtMapDrive(char drive, LPCSTR hostPath)
{
    char d = zt::kernel::FoldUpper(drive);
    if (d < 'A' || d > 'Z')
        return;
    std::string root;
    if (hostPath && *hostPath) {
        char resolved[PATH_MAX];
        root = realpath(hostPath, resolved) ? std::string(resolved) : withoutTrailingSlashes(hostPath);
    }
    state().drives[d - 'A'] = root;
}

BOOL ZtDriveMapped(char drive)
{
    char d = zt::kernel::FoldUpper(drive);
    return (d >= 'A' && d <= 'Z' && !state().drives[d - 'A'].empty()) ? TRUE : FALSE;
}

void ZtClearDrives()
{
    for (std::string& d : state().drives)
        d.clear();
}

BOOL ZtDosPathToHost(LPCSTR dosPath, std::string* hostPath)
{
    if (!dosPath || !hostPath || !*dosPath)
        return FALSE;
    std::string path(dosPath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string root;
    std::string_view rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        char d = zt::kernel::FoldUpper(path[0]);
        if (d < 'A' || d > 'Z' || state().drives[d - 'A'].empty())
            return FALSE;
        root = state().drives[d - 'A'];
        rest = std::string_view(path).substr(2);
    } else if (path[0] == '/') {
        root = "/";
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return FALSE;
        root = cwd;
    }
    std::string out;
    if (!joinUnder(root, rest, &out))
        return FALSE;
    *hostPath = out;
    return TRUE;
}

std::string ZtHostPathToDos(const std::string& hostPath)
{
    const PathState& s = state();
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = s.drives[i];
        if (root.empty())
            continue;
        bool inside = hostPath == root || (hostPath.compare(0, root.size(), root) == 0 &&
                                           (root == "/" || hostPath[root.size()] == '/'));
        if (inside && (best < 0 || root.size() > s.drives[best].size()))
            best = i;
    }
    std::string out;
    if (best >= 0) {
        const std::string& root = s.drives[best];
        out = std::string(1, static_cast<char>('A' + best)) + ":";
        std::string rest = hostPath.substr(root == "/" ? 0 : root.size());
        out += rest.empty() ? std::string("/") : rest;
    } else {
        out = hostPath;
    }
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size)
{
    return copyOut(ZtHostPathToDos(ZtWindowsDirectoryHost()), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size)
{
    std::string system = ZtWindowsDirectoryHost() + "/SYSTEM";
    mkdir(system.c_str(), 0755);
    return copyOut(ZtHostPathToDos(system), buffer, size);
}
