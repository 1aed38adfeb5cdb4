// Modules: the program, plug-ins (ELF objects with code, opened with dlopen) and resource-only
// libraries (ELF objects without code, read as data). Each has a 16-bit instance handle, a
// usage count and the resource image embedded in its file.
#include "kernel_internal.h"
#include "module_table.h"

#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace zt::kernel {

namespace {

// Error answers of LoadLibrary, as the original numbers them.
constexpr HINSTANCE kFileNotFound = 2;
constexpr HINSTANCE kBadFormat = 11;
constexpr HINSTANCE kLibraryRefused = 20;

// The state shared by all calls here. The map owns each Module, so a Module* stays valid until its
// entry is erased. `program` is 0 until the program's own module has been entered.
struct Table {
    std::map<HINSTANCE, std::unique_ptr<Module>> modules;
    unsigned nextHandle = 0x40;
    HINSTANCE program = 0;
    std::string lastError;
};

// Allocated once and never destroyed, so code that runs while the process exits can still use the
// table.
Table& table()
{
    static Table* t = new Table;
    return *t;
}

// Handles run 0x40, 0x48, ... 0xFFF0 and then start over, which makes 8183 values; 0x2000 tries
// cover them all before giving up with 0. None falls as low as the error answers 2, 11 and 20, so
// a caller can tell the two apart.
HINSTANCE newModuleHandle()
{
    Table& t = table();
    for (unsigned tries = 0; tries < 0x2000; ++tries) {
        unsigned h = t.nextHandle;
        t.nextHandle = h >= 0xFFF0 ? 0x40 : h + 8;
        if (!t.modules.count(static_cast<HINSTANCE>(h)))
            return static_cast<HINSTANCE>(h);
    }
    return 0;
}

// Resolving links and ".." gives one file one spelling, which the plain string comparison in
// findByPath relies on. A path that cannot be resolved comes back unchanged.
std::string canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer))
        return buffer;
    return path;
}

// Cuts after the last separator of either kind or a drive colon: "C:\LIB\A.DLL" and "C:A.DLL" both
// give "A.DLL".
std::string baseName(std::string_view path)
{
    std::size_t cut = path.find_last_of("/\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// "/a/b" gives "/a", "/b" gives "/" rather than an empty string, and a bare name gives ".".
std::string directoryOf(const std::string& path)
{
    std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `name` in `dir`: the exact name, else the one entry whose name matches without regard to case.
std::string findInDirectory(const std::string& dir, const std::string& name)
{
    std::string exact = dir + "/" + name;
    if (isFile(exact))
        return exact;
    // Stays empty when the directory cannot be opened or nothing matches; callers take that as not
    // found.
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (EqualNoCase(e->d_name, name) && isFile(dir + "/" + e->d_name)) {
                found = dir + "/" + e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

Module* findByPath(const std::string& hostPath)
{
    for (auto& [h, m] : table().modules)
        if (m->hostPath == hostPath)
            return m.get();
    return nullptr;
}

// Matches with or without the extension: a module "TOOLS.DLL" answers to "tools.dll" and to
// "tools". When several match, the lowest handle wins.
Module* findByFileName(std::string_view name)
{
    for (auto& [h, m] : table().modules) {
        if (EqualNoCase(m->fileName, name))
            return m.get();
        std::size_t dot = m->fileName.rfind('.');
        if (dot != std::string::npos && EqualNoCase(std::string_view(m->fileName).substr(0, dot), name))
            return m.get();
    }
    return nullptr;
}

// The entries hold offsets into this image, so the two must be replaced together.
void fillResources(Module* m, ElfInfo& info)
{
    m->image = std::move(info.resources);
    m->resources.clear();
    ParseResourceImage(m->image, &m->resources);
}

// Moves the resources out of `info` and leaves `usage` at 0 and `dl` null; the caller sets them.
// Null when no handle is free.
Module* enter(const std::string& hostPath, ElfInfo& info)
{
    HINSTANCE h = newModuleHandle();
    if (h == 0)
        return nullptr;
    auto m = std::make_unique<Module>();
    m->handle = h;
    m->hostPath = hostPath;
    m->fileName = baseName(hostPath);
    fillResources(m.get(), info);
    Module* raw = m.get();
    table().modules[h] = std::move(m);
    return raw;
}

// FindModule calls this function, so it must not call FindModule itself.
Module* program()
{
    Table& t = table();
    if (t.program)
        return t.modules[t.program].get();
    ElfInfo info;
    // If the executable cannot be read as a module, the program still gets an entry, just without
    // resources.
    if (ReadElfModule("/proc/self/exe", &info) != ElfResult::ok)
        info = ElfInfo {};
    Module* m = enter(canonical("/proc/self/exe"), info);
    if (!m)
        return nullptr;
    m->isProgram = true;
    m->usage = 1;
    // A null path gives a handle on the running program, so GetProcAddress can look up symbols the
    // program exports.
    m->dl = dlopen(nullptr, RTLD_NOW);
    t.program = m->handle;
    return m;
}

// Where a library named without a directory is looked for.
std::string searchLibrary(const std::string& name)
{
    // The first directory with a match wins, so the order matters: current directory, the
    // program's directory, its plugins, then the Windows directory and its SYSTEM.
    std::vector<std::string> dirs;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        dirs.push_back(cwd);
    if (Module* p = program()) {
        dirs.push_back(directoryOf(p->hostPath));
        dirs.push_back(directoryOf(p->hostPath) + "/plugins");
    }
    std::string windows = ZtWindowsDirectoryHost();
    dirs.push_back(windows);
    dirs.push_back(windows + "/SYSTEM");
    for (const std::string& dir : dirs) {
        std::string found = findInDirectory(dir, name);
        if (!found.empty())
            return found;
    }
    return {};
}

// Resource blocks point into the module's image, so they go before the entry is erased. WEP has to
// run while the code is still mapped, and the handle is copied first because erasing destroys `m`.
void unload(Module* m)
{
    HINSTANCE h = m->handle;
    DropResourceBlocks(h);
    if (m->dl) {
        using Wep = int (*)(int);
        if (auto wep = reinterpret_cast<Wep>(dlsym(m->dl, "WEP")))
            wep(0);
        dlclose(m->dl);
    }
    table().modules.erase(h);
}

}  // namespace

Module* FindModule(HINSTANCE handle)
{
    if (handle == 0)
        return nullptr;
    program();  // the program's module always exists once anyone asks for modules
    auto& modules = table().modules;
    auto it = modules.find(handle);
    return it == modules.end() ? nullptr : it->second.get();
}

}  // namespace zt::kernel

using namespace zt::kernel;

HINSTANCE LoadLibrary(LPCSTR path)
{
    Table& t = table();
    t.lastError.clear();
    program();
    if (!path || !*path) {
        t.lastError = "no file name";
        return kFileNotFound;
    }
    std::string name(path);
    // A name without extension means a .DLL, as in the original.
    if (baseName(name).find('.') == std::string::npos)
        name += ".DLL";
    std::string hostPath;
    // A bare name is compared with the loaded modules before any directory is searched, so a
    // second load only raises the count.
    if (name.find_first_of("/\\:") == std::string::npos) {
        if (Module* loaded = findByFileName(name); loaded && !loaded->isProgram) {
            ++loaded->usage;
            return loaded->handle;
        }
        hostPath = searchLibrary(name);
    } else if (ZtDosPathToHost(name.c_str(), &hostPath) && !isFile(hostPath)) {
        std::string dir = directoryOf(hostPath);
        hostPath = findInDirectory(dir, baseName(hostPath));
    }
    if (hostPath.empty() || !isFile(hostPath)) {
        t.lastError = std::string("file not found: ") + path;
        return kFileNotFound;
    }
    // Catches a file already loaded under another spelling or through a link. An adopted module is
    // found here too and goes from usage 1 to 2.
    hostPath = canonical(hostPath);
    if (Module* loaded = findByPath(hostPath)) {
        ++loaded->usage;
        return loaded->handle;
    }

    ElfInfo info;
    switch (ReadElfModule(hostPath, &info)) {
    case ElfResult::notFound: t.lastError = "cannot read " + hostPath; return kFileNotFound;
    case ElfResult::badFormat: t.lastError = "not a module: " + hostPath; return kBadFormat;
    case ElfResult::ok: break;
    }

    void* dl = nullptr;
    if (info.hasCode) {
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL
        // keeps the plug-in's symbols from serving libraries loaded afterwards.
        dl = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!dl) {
            const char* why = dlerror();
            t.lastError = why ? why : "dlopen failed";
            return kBadFormat;
        }
    }
    Module* m = enter(hostPath, info);
    if (!m) {
        if (dl)
            dlclose(dl);
        t.lastError = "too many modules";
        return 0;
    }
    // Set before LibMain runs, so the library can already use its own handle in calls such as
    // GetProcAddress.
    m->dl = dl;
    m->usage = 1;
    if (dl) {
        using LibMainProc = int (*)(HINSTANCE, WORD, WORD, LPSTR);
        if (auto libMain = reinterpret_cast<LibMainProc>(dlsym(dl, "LibMain"))) {
            char commandLine[1] = {0};
            // Zero from LibMain means refusal: the load is undone here, without calling WEP.
            if (libMain(m->handle, m->handle, 0, commandLine) == 0) {
                t.lastError = "the library refused to load: " + hostPath;
                DropResourceBlocks(m->handle);
                dlclose(dl);
                t.modules.erase(m->handle);
                return kLibraryRefused;
            }
        }
    }
    return m->handle;
}

void FreeLibrary(HINSTANCE module)
{
    Module* m = FindModule(module);
    if (!m || m->isProgram)
        return;
    // Adoption counts as 1. A LoadLibrary makes it 2, its FreeLibrary brings it back to 1, and
    // further calls change nothing.
    if (m->adopted && m->usage <= 1)
        return;  // whoever loaded it unloads it
    if (--m->usage <= 0)
        unload(m);
}

HMODULE GetModuleHandle(LPCSTR name)
{
    if (!name) {
        Module* p = program();
        return p ? p->handle : 0;
    }
    program();
    // Only the file name counts, any directory is ignored, and the usage count is not raised.
    Module* m = findByFileName(baseName(name));
    return m ? m->handle : 0;
}

int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size)
{
    Module* m = FindModule(module);
    if (!m || !buffer || size <= 0)
        return 0;
    // Cuts to size - 1 characters plus a NUL: a buffer of 8 takes 7. The check above keeps size -
    // 1 from going negative and turning into a huge unsigned value.
    std::string dos = ZtHostPathToDos(m->hostPath);
    std::size_t n =
        dos.size() < static_cast<std::size_t>(size - 1) ? dos.size() : static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, dos.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetModuleUsage(HINSTANCE module)
{
    Module* m = FindModule(module);
    return m ? m->usage : 0;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name)
{
    Module* m = FindModule(module);
    // A name that is really a small number must not reach dlsym, which would read it as a pointer.
    if (!m || !name || IS_INTRESOURCE(name))
        return nullptr;
    void* symbol = nullptr;
    if (m->dl) {
        symbol = dlsym(m->dl, name);
    } else if (m->adopted) {
        // RTLD_NOLOAD succeeds only if the object is already in memory, but still adds a
        // reference, which the dlclose balances.
        if (void* dl = dlopen(m->hostPath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            symbol = dlsym(dl, name);
            dlclose(dl);  // the module stays loaded by whoever opened it
        }
    }
    return reinterpret_cast<FARPROC>(symbol);
}

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance)
{
    // The procedure itself serves as its instance thunk; nothing is allocated, so FreeProcInstance
    // has nothing to release.
    return procedure && FindModule(instance) ? procedure : nullptr;
}

void FreeProcInstance(FARPROC) {}

HINSTANCE ZtModuleFromAddress(const void* address)
{
    Dl_info info {};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return 0;
    Module* p = program();
    std::string path = info.dli_fname[0] ? canonical(info.dli_fname) : std::string();
    // An address without a file name, or one in the executable, belongs to the program.
    if (path.empty() || (p && path == p->hostPath))
        return p ? p->handle : 0;
    if (Module* m = findByPath(path))
        return m->handle;
    ElfInfo elf;
    if (ReadElfModule(path, &elf) != ElfResult::ok)
        elf = ElfInfo {};
    Module* m = enter(path, elf);
    if (!m)
        return 0;
    // `dl` stays null for an adopted module, which sends GetProcAddress through its path instead.
    m->adopted = true;
    m->usage = 1;
    return m->handle;
}

// The pointer refers to the table's own string, so copy the text before the next LoadLibrary,
// which clears it. Empty after a successful load.
LPCSTR ZtLastLoadLibraryError()
{
    return table().lastError.c_str();
}

std::string ZtModuleHostPath(HINSTANCE module)
{
    Module* m = FindModule(module);
    return m ? m->hostPath : std::string();
}
