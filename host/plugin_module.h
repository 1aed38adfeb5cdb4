// Plug-in modules: loading through the platform, the entry point, and the information
// resources ("PIMI": category and image modes; "_8BFM": menu name) the host lists them by.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/filter_record.h"
#include "win/types.h"

struct PluginInfo {
    std::string file;  // file name, e.g. "zmbvin16.8bf"
    std::string path;
    std::string category;
    std::string menuName;
    uint16_t modes = 0;  // bit n: image mode n accepted
};

// Reads the two resources of a loaded module; false with a message when either is missing
// or malformed.
bool ReadPluginInfo(HINSTANCE module, PluginInfo& info, std::string& error);
// The .8bf files of `dir`, sorted by name.
std::vector<std::string> ListPluginFiles(const std::string& dir, std::string& error);
// Loads a module; 0 with a message on failure.
HINSTANCE LoadPlugin(const std::string& path, std::string& error);
// The plug-in directory beside the executable.
std::string DefaultPluginDir();
// Finds the module whose file name, stem or menu name is `name` (any case); loads it and
// fills `info`.
HINSTANCE FindPlugin(const std::string& dir, const std::string& name, PluginInfo& info, std::string& error);

// The one owner of a loaded module: freed when the holder goes.
class ScopedModule {
public:
    ScopedModule() = default;
    explicit ScopedModule(HINSTANCE module) : module_(module) {}
    ScopedModule(const ScopedModule&) = delete;
    ScopedModule& operator=(const ScopedModule&) = delete;
    ScopedModule(ScopedModule&& o) noexcept : module_(o.module_) { o.module_ = 0; }
    ScopedModule& operator=(ScopedModule&& o) noexcept
    {
        std::swap(module_, o.module_);
        return *this;
    }
    ~ScopedModule();
    HINSTANCE get() const { return module_; }
    // Hands the module on to a caller that frees it.
    HINSTANCE Release() { return std::exchange(module_, HINSTANCE(0)); }
    explicit operator bool() const { return module_ != 0; }

private:
    HINSTANCE module_ = 0;
};
