// The private profile reader and writer over arbitrary file bytes: every read stays inside its
// buffer, and a write changes only the line it is about; every other line survives as it was.
#include "fuzz_input_file.h"

#include <windows.h>
#include <zt/kernel_ext.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kFile = "FUZZ.INI";
constexpr const char* kNewSection = "Zt Fuzz New Section";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines without their endings; a CR LF pair is one ending.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// The names of a double-NUL list.
std::vector<std::string> Names(const char* list, int length)
{
    std::vector<std::string> names;
    for (int at = 0; at < length && list[at];) {
        names.emplace_back(list + at);
        at += static_cast<int>(names.back().size()) + 1;
    }
    return names;
}

void CheckBoundedReads(const char* section, const char* key)
{
    for (int size : {1, 2, 7, 64}) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\x7f');
        const int n = GetPrivateProfileString(section, key, "default", buffer.data(), size, kFile);
        if (n < 0 || n >= size || buffer[static_cast<std::size_t>(size)] != '\x7f')
            std::abort();
    }
    GetPrivateProfileInt(section ? section : "x", key ? key : "x", 7, kFile);
}

// Changing an existing key rewrites that one line; a refused write leaves the file as it was.
void CheckRewrite(const std::string& path, const char* section, const char* key)
{
    const std::string before = ReadAll(path);
    const BOOL wrote = WritePrivateProfileString(section, key, "fuzz value", kFile);
    const std::string after = ReadAll(path);
    if (!wrote) {
        if (after != before)
            std::abort();
        return;
    }
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    if (a.size() != b.size())
        std::abort();
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        changed += a[i] != b[i];
    if (changed > 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = (ZtSetWindowsDirectory(FuzzScratchDirectory().c_str()), true);
    (void)once;
    const std::string path = WriteFuzzInputFile(kFile, data, size);
    if (path.empty())
        return 0;

    char sections[4096];
    const int sectionsLength =
        GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, kFile);
    CheckBoundedReads(nullptr, nullptr);
    const std::vector<std::string> sectionNames = Names(sections, sectionsLength);
    std::string firstSection, firstKey;
    for (const std::string& section : sectionNames) {
        char keys[4096];
        const int keysLength =
            GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, kFile);
        CheckBoundedReads(section.c_str(), nullptr);
        for (const std::string& key : Names(keys, keysLength)) {
            CheckBoundedReads(section.c_str(), key.c_str());
            if (firstKey.empty()) {
                firstSection = section;
                firstKey = key;
            }
        }
    }

    // Names read back through the C interface end at a NUL the file may hold inside them, so the
    // lists above cannot name every section or key of such a file: only files without NULs are
    // written to.
    if (std::memchr(data, 0, size) != nullptr)
        return 0;

    // A new section is appended: the file's bytes stay as they were in front of it.
    const std::string before = ReadAll(path);
    bool sectionIsNew = true;
    for (const std::string& section : sectionNames)
        sectionIsNew = sectionIsNew && strcasecmp(section.c_str(), kNewSection) != 0;
    if (sectionIsNew && WritePrivateProfileString(kNewSection, "key", "value", kFile)) {
        const std::string after = ReadAll(path);
        if (after.compare(0, before.size(), before) != 0)
            std::abort();
    }
    if (!firstKey.empty())
        CheckRewrite(path, firstSection.c_str(), firstKey.c_str());
    return 0;
}
