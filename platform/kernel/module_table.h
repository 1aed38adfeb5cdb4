// The table of loaded modules and their resource images.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zt::kernel {

// A resource type or name: a number, or a string folded to upper case.
struct ResourceId {
    bool isNumber = false;
    WORD number = 0;
    std::string name;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    std::size_t offset = 0;  // of the data in the module's image
    std::size_t size = 0;
};

struct Module {
    HINSTANCE handle = 0;
    std::string hostPath;  // canonical
    std::string fileName;  // without directory
    void* dl = nullptr;    // dlopen handle when we opened code; null for data and adopted modules
    int usage = 0;
    bool isProgram = false;
    bool adopted = false;             // found through an address: never unloaded by us
    std::vector<std::uint8_t> image;  // the .res image
    std::vector<ResourceEntry> resources;
};

// The module of a handle, or null. The program's module is entered on first use.
Module* FindModule(HINSTANCE handle);

// Parses a .res image; FALSE when it is malformed (entries read so far are kept).
bool ParseResourceImage(const std::vector<std::uint8_t>& image, std::vector<ResourceEntry>* entries);

// What an ELF file holds for us.
struct ElfInfo {
    bool hasCode = false;
    bool hasResources = false;
    std::vector<std::uint8_t> resources;
};
enum class ElfResult { ok, notFound, badFormat };
ElfResult ReadElfModule(const std::string& path, ElfInfo* info);

}  // namespace zt::kernel
