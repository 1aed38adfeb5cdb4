// The three modules as built: each carries its "Setup" template exactly as the dialog must be
// and the factory presets of its string table, whose texts read to the records they stand for.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/dlg_template.h"
#include "shadow_dialog_tables.h"
#include "shadow_presets.h"
#include "zt/kernel_ext.h"

namespace {

// Loads each plugin module and compares its dialog and string resources with the expected tables,
// then checks in a separate test, which loads no module, that the writers reproduce the preset
// texts. The fixture holds one library handle and one block count, which Load sets and TearDown
// reads. A test that loads several modules must therefore free each one before the next Load
// overwrites its handle.
struct Module {
    const char* path;
    const SetupTemplate* setup;
};
const Module kModules[] = {
    {ZT_GLOW_PLUGIN, &kGlowTemplate},
    {ZT_CUTOUT_PLUGIN, &kCutoutTemplate},
    {ZT_DROP_SHADOW_PLUGIN, &kDropShadowTemplate},
};

class ShadowModule : public ::testing::Test {
protected:
    HINSTANCE Load(const char* path)
    {
        // Counted before LoadLibrary, so that blocks the module brings in must be gone again once
        // TearDown has freed it.
        blocksBefore = ZtLiveGlobalBlocks();
        library = LoadLibrary(ZtHostPathToDos(path).c_str());
        // A handle below 32 is an error code in 16-bit Windows. EXPECT is used because ASSERT
        // cannot return from a function with a result, so a caller that must stop checks the
        // handle itself.
        EXPECT_GE(library, 32) << ZtLastLoadLibraryError();
        return library;
    }
    void TearDown() override
    {
        // If Load was never called, both fields are still 0: nothing is freed and the live block
        // count must itself be 0.
        if (library >= 32)
            FreeLibrary(library);
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore);
    }
    HINSTANCE library = 0;
    int blocksBefore = 0;
};

std::vector<BYTE> ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResource(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    // Copied while the resource is locked, because the pointer must not be used after the unlock
    // and free below.
    std::vector<BYTE> copy(bytes, bytes + SizeofResource(module, found));
    UnlockResource(loaded);
    FreeResource(loaded);
    return copy;
}

TEST_F(ShadowModule, EachSetupTemplateIsTheDialogItemByItem)
{
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.setup->caption);
        HINSTANCE module = Load(m.path);
        ASSERT_GE(module, 32);
        const std::vector<BYTE> bytes = ResourceBytes(module, "Setup", RT_DIALOG);
        zt::dialog::DialogTemplate t;
        std::string error;
        ASSERT_TRUE(zt::dialog::ParseDialogTemplate(bytes.data(), bytes.size(), t, &error)) << error;
        ExpectTemplateFrame(
            t, {m.setup->caption, kSetupStyle, m.setup->x, m.setup->y, m.setup->cx, m.setup->cy});
        ExpectTemplateItems(t.items, m.setup->items);
        FreeLibrary(library);
        // Cleared so that TearDown does not free the last module a second time.
        library = 0;
    }
}

template <typename Record>
void ExpectFactoryPresets(HINSTANCE module, const std::vector<FactoryPreset<Record>>& presets,
                          int16_t (*parse)(const char*, Record*))
{
    for (const FactoryPreset<Record>& p : presets) {
        SCOPED_TRACE(p.string);
        char text[256] = {};
        // A failed ASSERT leaves only this helper, so the calling test still goes on to free the
        // module.
        ASSERT_GT(LoadString(module, static_cast<UINT>(p.id), text, sizeof text), 0);
        EXPECT_STREQ(text, p.string);
        // Zeroed first, since memcmp compares every byte, including any the parser leaves
        // unwritten.
        Record got {};
        parse(PresetTextOf(p).c_str(), &got);
        EXPECT_EQ(std::memcmp(&got, &p.record, sizeof got), 0);
    }
    // The list ends where the table does.
    char after[256] = {};
    // Relies on a non-empty list whose last entry has the highest id.
    EXPECT_EQ(LoadString(module, static_cast<UINT>(presets.back().id + 1), after, sizeof after), 0) << after;
}

TEST_F(ShadowModule, FactoryPresetsAreTheStringTableAndReadToTheirRecords)
{
    {
        SCOPED_TRACE("Glow");
        ExpectFactoryPresets(Load(ZT_GLOW_PLUGIN), kGlowPresets, GlowParseParams);
        FreeLibrary(library);
    }
    {
        SCOPED_TRACE("Cutout");
        ExpectFactoryPresets(Load(ZT_CUTOUT_PLUGIN), kCutoutPresets, CutoutParseParams);
        FreeLibrary(library);
    }
    {
        SCOPED_TRACE("Drop shadow");
        // Left loaded for TearDown to free.
        ExpectFactoryPresets(Load(ZT_DROP_SHADOW_PLUGIN), kDropShadowPresets, DropShadowParseParams);
    }
}

TEST_F(ShadowModule, EveryFactoryPresetWritesBackToItsOwnText)
{
    // The dialog names "Last Used" after the preset whose text equals the controls' text, so a
    // factory text must be exactly what the writer makes of its record.
    char text[256];
    for (const auto& p : kGlowPresets) {
        GlowFormatParams(&p.record, text, sizeof text);
        EXPECT_EQ(text, PresetTextOf(p));
    }
    for (const auto& p : kCutoutPresets) {
        CutoutFormatParams(&p.record, text, sizeof text);
        EXPECT_EQ(text, PresetTextOf(p));
    }
    for (const auto& p : kDropShadowPresets) {
        DropShadowFormatParams(&p.record, text, sizeof text);
        EXPECT_EQ(text, PresetTextOf(p));
    }
}

}  // namespace
