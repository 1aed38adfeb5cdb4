// The platform's .res image reader and every interpreter of what it finds: strings, dialog
// templates, bitmaps, cursors, icons, menus and the plug-in information records. The image
// stands in for the program's own resources, as a module's embedded image would.
#include "dialog/dlg_template.h"
#include "kernel/kernel_internal.h"
#include "kernel/module_table.h"
#include "plugin_module.h"

#include <windows.h>

#include <cstdlib>

namespace {

using zt::kernel::ResourceEntry;
using zt::kernel::ResourceId;

LPCSTR AsName(const ResourceId& id)
{
    return id.isNumber ? MAKEINTRESOURCE(id.number) : id.name.c_str();
}

BOOL QuietDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void TryStrings(HINSTANCE module, const ResourceEntry& e)
{
    // Block n holds the strings 16 (n - 1) to 16 n - 1; ids are 16-bit, so blocks end at 4096.
    if (!e.name.isNumber || e.name.number == 0 || e.name.number > 4096)
        return;
    char buffer[300];
    const unsigned first = (e.name.number - 1u) * 16u;
    for (unsigned id = first; id < first + 16; ++id) {
        for (int size : {0, 1, 2, 17, static_cast<int>(sizeof buffer)}) {
            buffer[0] = 'x';
            const int n = LoadString(module, static_cast<UINT>(id), buffer, size);
            if (n < 0 || (size > 0 && n >= size))
                std::abort();
        }
    }
}

void TryDialog(HINSTANCE module, const ResourceEntry& e, const zt::kernel::Module& m)
{
    zt::dialog::DialogTemplate parsed;
    std::string error;
    zt::dialog::ParseDialogTemplate(m.image.data() + e.offset, e.size, parsed, &error);
    if (HWND dialog = CreateDialog(module, AsName(e.name), 0, QuietDialog))
        DestroyWindow(dialog);
}

void TryEntry(HINSTANCE module, const ResourceEntry& e, const zt::kernel::Module& m)
{
    HRSRC found = FindResource(module, AsName(e.name), AsName(e.type));
    if (found) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            if (LockResource(loaded) == nullptr && SizeofResource(module, found) != 0)
                std::abort();
            FreeResource(loaded);
        }
    }
    if (!e.type.isNumber) {
        if (e.type.name == "PIMI" || e.type.name == "_8BFM") {
            PluginInfo info;
            std::string error;
            ReadPluginInfo(module, info, error);
        }
        return;
    }
    switch (e.type.number) {
    case 2:
        if (HBITMAP bitmap = LoadBitmap(module, AsName(e.name)))
            DeleteObject(bitmap);
        break;
    case 4:
        if (HMENU menu = LoadMenu(module, AsName(e.name)))
            DestroyMenu(menu);
        break;
    case 5: TryDialog(module, e, m); break;
    case 6: TryStrings(module, e); break;
    case 12:
        if (HCURSOR cursor = LoadCursor(module, AsName(e.name)))
            DestroyCursor(cursor);
        break;
    case 14:
        if (HICON icon = LoadIcon(module, AsName(e.name)))
            DestroyIcon(icon);
        break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HINSTANCE module = GetModuleHandle(nullptr);
    zt::kernel::Module* m = zt::kernel::FindModule(module);
    if (!m)
        std::abort();
    zt::kernel::DropResourceBlocks(module);
    m->image.assign(data, data + size);
    m->resources.clear();
    zt::kernel::ParseResourceImage(m->image, &m->resources);
    for (const ResourceEntry& e : m->resources) {
        if (e.offset > m->image.size() || e.size > m->image.size() - e.offset)
            std::abort();  // an entry must lie inside its image
    }
    const std::vector<ResourceEntry> entries = m->resources;  // loading may not change the table
    for (const ResourceEntry& e : entries)
        TryEntry(module, e, *m);
    return 0;
}
