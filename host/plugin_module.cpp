/*
 * Finds .8bf plug-ins in a directory, loads them through the Windows module calls and reads the
 * resources that describe them. FindPlugin drives the rest: it lists the files, then loads each in
 * turn, reads its information and compares names until one matches. A module it passes over is
 * freed by its ScopedModule before the next is loaded; the one it returns belongs to the caller.
 */
#include "plugin_module.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

namespace {

bool EndsWithNoCase(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// A resource of id 1 of the named type as bytes.
bool ResourceBytes(HINSTANCE module, const char* type, std::vector<uint8_t>& bytes)
{
    HRSRC found = FindResource(module, MAKEINTRESOURCE(1), type);
    if (!found)
        return false;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    UnlockResource(loaded);
    FreeResource(loaded);
    return true;
}

// Low byte first: bytes 03 00 give 3. There is no bounds check, so callers make sure that at + 1
// lies inside the vector.
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A NUL-terminated string at `at`; false when it runs past the end.
bool ReadCString(const std::vector<uint8_t>& b, size_t at, std::string& out)
{
    // The clamp keeps the start inside the vector. With `at` at or past the end the search range
    // is empty and the result is false before `at` is used unclamped.
    auto end = std::find(b.begin() + static_cast<long>(std::min(at, b.size())), b.end(), 0);
    if (end == b.end())
        return false;
    out.assign(b.begin() + static_cast<long>(at), end);
    return true;
}

}  // namespace

bool ReadPluginInfo(HINSTANCE module, PluginInfo& info, std::string& error)
{
    std::vector<uint8_t> pimi, menu;
    if (!ResourceBytes(module, "PIMI", pimi)) {
        error = "no PIMI resource";
        return false;
    }
    if (!ResourceBytes(module, "_8BFM", menu)) {
        error = "no _8BFM resource";
        return false;
    }
    // Expects a 16-bit 3, the category with its NUL, then at least 12 bytes, the last two of these
    // 12 being the mode bits. A category of 4 characters needs 2 + 4 + 1 + 12 = 19 bytes and has
    // its modes at offset 17. The order of the tests matters: each one makes the next read valid.
    if (pimi.size() < 2 || ReadU16(pimi, 0) != 3 || !ReadCString(pimi, 2, info.category) ||
        pimi.size() < 2 + info.category.size() + 1 + 12) {
        error = "malformed PIMI resource";
        return false;
    }
    info.modes = ReadU16(pimi, 2 + info.category.size() + 1 + 10);
    if (menu.size() < 2 || ReadU16(menu, 0) != 3 || !ReadCString(menu, 2, info.menuName)) {
        error = "malformed _8BFM resource";
        return false;
    }
    return true;
}

std::vector<std::string> ListPluginFiles(const std::string& dir, std::string& error)
{
    std::vector<std::string> files;
    DIR* d = opendir(dir.c_str());
    if (!d) {
        error = "cannot read the plug-in directory " + dir + ": " + std::strerror(errno);
        return files;
    }
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (EndsWithNoCase(name, ".8bf"))
            files.push_back(name);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

HINSTANCE LoadPlugin(const std::string& path, std::string& error)
{
    HINSTANCE module = LoadLibrary(path.c_str());
    // On failure LoadLibrary returns an error code below 32 in place of a handle; 2 means the file
    // was not found.
    if (module < 32) {
        error = "cannot load " + path + (module == 2 ? ": file not found" : ": not a plug-in module");
        return 0;
    }
    return module;
}

std::string DefaultPluginDir()
{
    char buffer[4096];
    // readlink adds no NUL, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "plugins";
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/plugins";
}

HINSTANCE FindPlugin(const std::string& dir, const std::string& name, PluginInfo& info, std::string& error)
{
    // error has to be empty on entry: ListPluginFiles sets it only on failure, and any text in it
    // ends the search here.
    std::vector<std::string> files = ListPluginFiles(dir, error);
    if (!error.empty())
        return 0;
    for (const std::string& file : files) {
        std::string stem = file.substr(0, file.size() - 4);
        std::string path = dir + "/" + file;
        std::string loadError;
        ScopedModule module(LoadPlugin(path, loadError));
        if (!module)
            continue;
        PluginInfo candidate;
        std::string infoError;
        bool haveInfo = ReadPluginInfo(module.get(), candidate, infoError);
        bool matches = strcasecmp(file.c_str(), name.c_str()) == 0 ||
            strcasecmp(stem.c_str(), name.c_str()) == 0 ||
            (haveInfo && strcasecmp(candidate.menuName.c_str(), name.c_str()) == 0);
        if (matches && haveInfo) {
            candidate.file = file;
            candidate.path = path;
            info = candidate;
            // Release empties the holder; otherwise its destructor would free the module that the
            // caller is about to use.
            return module.Release();
        }
        // Only a match on file name or stem gets here, since a menu name needs readable resources.
        // The search stops so that the message names the file asked for.
        if (matches) {
            error = file + ": " + infoError;
            return 0;
        }
    }
    error = "unknown filter \"" + name + "\" (see painthost list)";
    return 0;
}

ScopedModule::~ScopedModule()
{
    if (module_)
        FreeLibrary(module_);
}
