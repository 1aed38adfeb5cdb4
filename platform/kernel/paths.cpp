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
    std::string directories[26];   // each drive's current directory below its root ("" at the root)
    int currentDrive = -1;         // -1: none chosen yet
    std::string windowsDirectory;  // configured; empty: from the environment
    std::string created;           // the directory last made sure of
};

PathState& state()
{
    static PathState* s = new PathState;
    return *s;
}

// The current drive: the one chosen, else C: when mapped, else the first mapped drive;
// -1 without a drive table.
int currentDriveIndex()
{
    PathState& s = state();
    if (s.currentDrive >= 0 && !s.drives[s.currentDrive].empty())
        return s.currentDrive;
    if (!s.drives[2].empty())
        return 2;
    for (int i = 0; i < 26; ++i)
        if (!s.drives[i].empty())
            return i;
    return -1;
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
    struct stat st {};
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
        return static_cast<UINT>(text.size() + 1);  // the size the buffer needs
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

}  // namespace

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
    state().directories[d - 'A'].clear();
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
    for (std::string& d : state().directories)
        d.clear();
    state().currentDrive = -1;
}

int ZtCurrentDrive()
{
    int d = currentDriveIndex();
    return d < 0 ? 0 : d + 1;
}

BOOL ZtSetCurrentDrive(int drive)
{
    if (drive < 1 || drive > 26 || state().drives[drive - 1].empty())
        return FALSE;
    state().currentDrive = drive - 1;
    return TRUE;
}

std::string ZtDriveDirectory(int drive)
{
    int d = drive == 0 ? currentDriveIndex() : drive - 1;
    if (d < 0 || d > 25 || state().drives[d].empty())
        return {};
    std::string out = std::string(1, static_cast<char>('A' + d)) + ":\\" + state().directories[d];
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

BOOL ZtSetDriveDirectory(LPCSTR dosPath)
{
    std::string host;
    if (!ZtDosPathToHost(dosPath, &host))
        return FALSE;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;
    PathState& s = state();
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = s.drives[i];
        if (root.empty())
            continue;
        bool inside = host == root ||
            (host.compare(0, root.size(), root) == 0 && (root == "/" || host[root.size()] == '/'));
        if (!inside)
            continue;
        // The drive the path names, else the current one, else the deepest root holding it.
        std::string path(dosPath);
        int named =
            (path.size() >= 2 && path[1] == ':') ? zt::kernel::FoldUpper(path[0]) - 'A' : currentDriveIndex();
        if (i == named) {
            best = i;
            break;
        }
        if (best < 0 || root.size() > s.drives[best].size())
            best = i;
    }
    if (best < 0)
        return chdir(host.c_str()) == 0 ? TRUE : FALSE;  // outside every drive: the host's own
    const std::string& root = s.drives[best];
    std::string below =
        host.size() > root.size() ? host.substr(root == "/" ? 1 : root.size() + 1) : std::string();
    s.directories[best] = below;
    return TRUE;
}

BOOL ZtDosPathToHost(LPCSTR dosPath, std::string* hostPath)
{
    if (!dosPath || !hostPath || !*dosPath)
        return FALSE;
    std::string path(dosPath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    PathState& s = state();
    std::string root;
    std::string rest;
    int drive = -1;
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
        root = "/";  // a host path, as the platform writes paths outside every drive
        rest = path.substr(2);
    } else if (path.size() >= 2 && path[1] == ':') {
        char d = zt::kernel::FoldUpper(path[0]);
        if (d < 'A' || d > 'Z' || s.drives[d - 'A'].empty())
            return FALSE;
        drive = d - 'A';
        rest = path.substr(2);
    } else if ((drive = currentDriveIndex()) < 0) {
        // No drive table: host paths, relative ones to the host's current directory.
        if (path[0] == '/') {
            root = "/";
        } else {
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd))
                return FALSE;
            root = cwd;
        }
        rest = path;
    } else {
        rest = path;
    }
    if (drive >= 0) {
        root = s.drives[drive];
        if (rest.empty() || rest[0] != '/')
            rest = s.directories[drive] + "/" + rest;  // relative to the drive's current directory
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
        bool inside = hostPath == root ||
            (hostPath.compare(0, root.size(), root) == 0 && (root == "/" || hostPath[root.size()] == '/'));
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
        out = "/" + hostPath;  // two separators: a host path outside every drive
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
