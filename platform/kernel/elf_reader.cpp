// Reads what the platform needs of a module's ELF file without loading it: whether it carries
// code, and its embedded resource image (section .zt_rsrc).
#include "module_table.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace zt::kernel {

namespace {

// Goes through a 64-bit little-endian ELF file from its header to the program headers and then the
// section table, noting whether a loadable segment is executable and copying out the resource
// section. Contents are read through readAt, which demands the full byte count, so a file cut
// short ends as badFormat. A file with no usable section table still gives ok, with the code flag
// already set by the program headers.
constexpr const char* kResourceSection = ".zt_rsrc";
constexpr std::uint64_t kMaxResourceImage = 512ull << 20;

bool readAt(std::ifstream& file, std::uint64_t offset, void* out, std::uint64_t size)
{
    // Seeking does nothing while the stream's fail bit is set, so any state left by an earlier
    // read is cleared first.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file)
        return false;
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::uint64_t>(file.gcount()) == size;
}

}  // namespace

ElfResult ReadElfModule(const std::string& path, ElfInfo* info)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ElfResult::notFound;
    file.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(file.tellg());

    Elf64_Ehdr eh {};
    if (!readAt(file, 0, &eh, sizeof eh))
        return ElfResult::badFormat;
    // ET_DYN covers shared objects and position-independent programs alike. Up to this point a
    // failure leaves *info untouched.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || (eh.e_type != ET_DYN && eh.e_type != ET_EXEC))
        return ElfResult::badFormat;

    *info = ElfInfo {};
    if (eh.e_phentsize == sizeof(Elf64_Phdr)) {
        for (unsigned i = 0; i < eh.e_phnum; ++i) {
            Elf64_Phdr ph {};
            if (!readAt(file, eh.e_phoff + std::uint64_t {i} * sizeof ph, &ph, sizeof ph))
                return ElfResult::badFormat;
            if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X))
                info->hasCode = true;
        }
    }

    if (eh.e_shoff == 0 || eh.e_shnum == 0 || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shstrndx >= eh.e_shnum)
        return ElfResult::ok;  // no section table: no resources
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!readAt(file, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return ElfResult::badFormat;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    // The offset is tested first so that the subtraction cannot wrap; adding offset and size
    // instead could overflow 64 bits.
    if (names.sh_offset > fileSize || names.sh_size > fileSize - names.sh_offset)
        return ElfResult::badFormat;
    // The extra zero byte ends the last name even if the table itself does not, so strcmp stops
    // inside the buffer.
    std::vector<char> nameTable(names.sh_size + 1, '\0');
    if (!readAt(file, names.sh_offset, nameTable.data(), names.sh_size))
        return ElfResult::badFormat;

    for (const Elf64_Shdr& s : sections) {
        if (s.sh_name >= names.sh_size || std::strcmp(&nameTable[s.sh_name], kResourceSection) != 0)
            continue;
        // A NOBITS section has no bytes in the file. The size is limited before resize, so a bad
        // header cannot demand a huge allocation.
        if (s.sh_type == SHT_NOBITS || s.sh_offset > fileSize || s.sh_size > fileSize - s.sh_offset ||
            s.sh_size > kMaxResourceImage)
            return ElfResult::badFormat;
        info->resources.resize(s.sh_size);
        // An empty section needs no read and still counts as having resources.
        if (s.sh_size && !readAt(file, s.sh_offset, info->resources.data(), s.sh_size))
            return ElfResult::badFormat;
        info->hasResources = true;
        break;
    }
    return ElfResult::ok;
}

}  // namespace zt::kernel
