// The settings dialog of the test effect: slider 200 picks the operation (0 copy, 1 invert),
// slider 201 the margin NeededRects grows a tile by. Preset text: "op, grow".
#include <cstdio>
#include <cstring>

#include "grey_levels.h"
#include "test_effect_params.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"
#include "ui/dialog/preset_fields.h"

namespace {

enum TestDialogItem : int {
    kOpSlider = 200,
    kGrowSlider = 201,
};
constexpr std::int16_t kMaxGrow = 20;
constexpr std::int16_t kEdits[] = {kOpSlider + kSliderEditOffset, kGrowSlider + kSliderEditOffset};

// Reads op, then grow, each clamped to its slider's range. "1, 12" gives 1 and 12; "abc, , 99999"
// gives 0 and 0, as a field without digits reads as 0 and the third is not asked for.
void ParseParams(LPSTR text, void* record)
{
    TestEffectParams p = kTestEffectDefaults;
    PresetFieldCursor cursor {text, nullptr};
    p.op = NextIntField(&cursor, kTestEffectDefaults.op, 0, 1);
    p.grow = NextIntField(&cursor, kTestEffectDefaults.grow, 0, kMaxGrow);
    // The record keeps its own head; everything after it is overwritten, so fields the text does
    // not carry return to their defaults.
    std::memcpy(static_cast<char*>(record) + sizeof p.head, reinterpret_cast<char*>(&p) + sizeof p.head,
                sizeof p - sizeof p.head);
}

void ParamsToDialog(HWND dialog, const void* record)
{
    TestEffectParams p;
    std::memcpy(&p, record, sizeof p);
    if (!sliderClass)
        return;
    sliderClass->SetSlider(dialog, kOpSlider, p.op, 0, 1);
    sliderClass->SetSlider(dialog, kGrowSlider, p.grow, 0, kMaxGrow);
}

void DialogToParams(HWND dialog, void* record)
{
    // Writes straight into the record, so fields without a slider keep their values; without the
    // slider class nothing changes.
    auto* p = static_cast<TestEffectParams*>(record);
    if (!sliderClass)
        return;
    p->op = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kOpSlider));
    p->grow = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGrowSlider));
}

// Writes the form ParseParams reads back, such as "1, 12". Keep the field order the same in both,
// or stored presets would load with their values swapped.
void FormatParams(const void* record, LPSTR buffer, int size)
{
    TestEffectParams p;
    std::memcpy(&p, record, sizeof p);
    std::snprintf(buffer, static_cast<size_t>(size), "%d, %d", p.op, p.grow);
}

// The host's colours as the dialog saw them when it was made, as a colour swatch shows them.
uint32_t coloursAtInit[2] = {0xFFFFFFFF, 0xFFFFFFFF};

// Keeps a copy so that a test can ask for the colours after the dialog has closed. The initial
// 0xFFFFFFFF cannot be mistaken for a 0x00BBGGRR colour.
void SetupInit(HWND, void*)
{
    coloursAtInit[0] = gHostForeColour;
    coloursAtInit[1] = gHostBackColour;
}

// The entries are positional, and the final 2 is the number of ids in kEdits.
const SetupDialogHooks kHooks {
    sizeof(TestEffectParams),
    ParseParams,
    ParamsToDialog,
    DialogToParams,
    FormatParams,
    SetupInit,
    nullptr,
    kEdits,
    2,
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;

extern "C" __attribute__((visibility("default"))) void ZtDialogTestColoursAtInit(uint32_t* fore,
                                                                                 uint32_t* back)
{
    *fore = coloursAtInit[0];
    *back = coloursAtInit[1];
}
