/*
 * Describes the three filters' dialogs as data, so that tests can drive them all through the same
 * code. Each accessor builds its ShadowFilter once and returns the same object from then on.
 * Sliders and pick lists name their record field by an index that also applies to the typical
 * values and to the presets, which RecordFields cuts from the factory records.
 */
#include "shadow_dialog_filters.h"

#include <cstring>

#include "shadow_dialog_controls.h"

namespace {

template <typename Record>
std::vector<std::pair<std::string, std::vector<int16_t>>>
Presets(const std::vector<FactoryPreset<Record>>& table)
{
    std::vector<std::pair<std::string, std::vector<int16_t>>> out;
    for (const auto& p : table)
        out.emplace_back(PresetName(p), RecordFields(&p.record, sizeof p.record));
    return out;
}

}  // namespace

// Skips the four-byte head and copies the rest as 16-bit fields, so size must be at least 4. A
// 12-byte record gives (12 - 4) / 2 = 4 fields.
std::vector<int16_t> RecordFields(const void* record, int size)
{
    std::vector<int16_t> fields(static_cast<size_t>((size - 4) / 2));
    std::memcpy(fields.data(), static_cast<const char*>(record) + 4, fields.size() * 2);
    return fields;
}

std::string FieldsText(const std::vector<int16_t>& fields)
{
    std::string s;
    for (int16_t f : fields)
        s += (s.empty() ? "" : ", ") + std::to_string(f);
    return s;
}

const ShadowFilter& GlowFilter()
{
    // The typical values stand in record order: width 10, opacity 80, colour 2, drop-off 1. The
    // second number of each control below indexes this list.
    static const ShadowFilter f {
        "Glow",
        {ZT_GLOW_PLUGIN, "Glow 2.0", "Glow", ZT_SHADOW_DIALOG_SCRATCH},
        "Glow 2.0/16...",
        &kGlowTemplate,
        sizeof(GlowParams),
        {10, 80, 2, 1},
        {{kGlowWidthSlider, 0, 1, 999}, {kGlowOpacitySlider, 1, 1, 100}},
        {{kGlowColourList, 2, 3, kGlowColourSwatch, 0}, {kGlowDropoffList, 3, 4, 0, 0}},
        Presets(kGlowPresets),
    };
    return f;
}

const ShadowFilter& CutoutFilter()
{
    static const ShadowFilter f {
        "Cutout",
        {ZT_CUTOUT_PLUGIN, "Cutout", "Cutout", ZT_SHADOW_DIALOG_SCRATCH},
        "Cutout 2.0/16...",
        &kCutoutTemplate,
        sizeof(CutoutParams),
        {8, 8, 10, 90, 2, 3},
        {{kShadowXOffsetSlider, 0, -600, 600},
         {kShadowYOffsetSlider, 1, -600, 600},
         {kShadowBlurSlider, 2, 0, 100},
         {kShadowOpacitySlider, 3, 1, 100}},
        {{kShadowColourList, 4, 3, kShadowColourSwatch, 1}, {kFillColourList, 5, 4, kFillColourSwatch, 0}},
        Presets(kCutoutPresets),
    };
    return f;
}

const ShadowFilter& DropShadowFilter()
{
    static const ShadowFilter f {
        "DropShadow",
        {ZT_DROP_SHADOW_PLUGIN, "Drop shadow 2.0", "Drop Shadow", ZT_SHADOW_DIALOG_SCRATCH},
        "Drop shadow 2.0/16...",
        &kDropShadowTemplate,
        sizeof(DropShadowParams),
        {8, 8, 10, 90, 2},
        {{kShadowXOffsetSlider, 0, -600, 600},
         {kShadowYOffsetSlider, 1, -600, 600},
         {kShadowBlurSlider, 2, 0, 100},
         {kShadowOpacitySlider, 3, 1, 100}},
        {{kShadowColourList, 4, 3, kShadowColourSwatch, 1}},
        Presets(kDropShadowPresets),
    };
    return f;
}

const std::vector<const ShadowFilter*>& ShadowFilters()
{
    // Storing addresses works because the accessors return function-local statics, which stay in
    // place until the program ends.
    static const std::vector<const ShadowFilter*> all {&GlowFilter(), &CutoutFilter(), &DropShadowFilter()};
    return all;
}
