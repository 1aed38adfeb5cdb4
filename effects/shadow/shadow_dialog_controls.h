// What the settings dialogs of Glow, Cutout and Drop shadow share: their dialog items, the
// choices of their pick lists, and the steps that keep each colour swatch showing the colour its
// neighbouring pick list stands for.
//
// A pick list's selection is its item index from 0; selecting notifies the dialog at once, so
// the command hooks run while a record is being shown, and the swatch steps that follow leave
// the final state. A swatch's list is rebuilt each time a record is shown, so it holds the host's
// colours as fetched for this dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "record_write.h"
#include "shadow_params.h"
#include "ui/controls/slider.h"

// Items of the Glow dialog.
enum GlowDialogItem : int {
    kGlowWidthSlider = 200,
    kGlowOpacitySlider = 201,
    kGlowDropoffList = 500,
    kGlowColourList = 501,
    kGlowColourSwatch = 502,
};

// Items of the Cutout and Drop shadow dialogs (Drop shadow has no fill colour).
enum ShadowDialogItem : int {
    kShadowXOffsetSlider = 200,
    kShadowYOffsetSlider = 201,
    kShadowBlurSlider = 202,
    kShadowOpacitySlider = 203,
    kShadowColourList = 304,
    kShadowColourSwatch = 305,
    kFillColourList = 306,
    kFillColourSwatch = 307,
};

// Scale points: the Glow width slider puts 1 to 150 pixels on the first 80 % of its track, the
// offset sliders -100 to 100 on the middle 60 %, Drop shadow's blur 0 to 70 on the first 80 %.
inline constexpr int kGlowWidthBreakPercent = 80, kGlowWidthBreakValue = 150;
inline constexpr int kOffsetLowBreakPercent = 20, kOffsetLowBreakValue = -100;
inline constexpr int kOffsetHighBreakPercent = 80, kOffsetHighBreakValue = 100;
inline constexpr int kDropShadowBlurBreakPercent = 80, kDropShadowBlurBreakValue = 70;

inline constexpr COLORREF kSwatchWhite = 0x00FFFFFF;
inline constexpr COLORREF kSwatchBlack = 0x00000000;

// The index pick list `id` shows.
int PickListSelection(HWND dialog, int id);
// Makes pick list `id` show item `index` (which notifies the dialog).
void SelectPickListItem(HWND dialog, int id, int index);
// Refills swatch `swatch` with `colours` (the pick list's items in order) and shows the one that
// pick list `pickList` selects.
void FillSwatch(HWND dialog, int swatch, std::initializer_list<COLORREF> colours, int pickList);
// Shows on swatch `swatch` the colour of pick list `pickList`'s current item.
void SwatchFollowsPickList(HWND dialog, int swatch, int pickList);
// An offset slider over -600 to 600 with its middle 60 % on -100 to 100.
void SetOffsetSlider(HWND dialog, int id, int value);
// True for the notification a pick list sends when its selection changes.
bool IsChangeNotice(UINT message, LPARAM lParam);

// A pick list of a dialog and the swatch showing the colour it stands for (0: it has none).
struct PickListSwatch {
    int pickList;
    int swatch;
};
// The command hooks' work: when one of `lists` changes its selection, its swatch shows the new
// colour and the settings are marked as changed.
void FollowPickListChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                          std::initializer_list<PickListSwatch> lists, std::int16_t* changed);

// The hooks' adapters from the dialog's untyped record to a filter's preset text readers and
// writers (the head is left as it is).
template <typename Record, int16_t (*Parse)(const char*, Record*)>
void ParsePresetInto(LPSTR text, void* record)
{
    Record p = HeldRecord<Record>(record);
    Parse(text, &p);
    WriteFieldsAfterHead(record, p);
}

template <typename Record, int16_t (*Format)(const Record*, char*, int)>
void FormatPresetOf(const void* record, LPSTR buffer, int size)
{
    const Record p = HeldRecord<Record>(record);
    Format(&p, buffer, size);
}

// The edit boxes of Cutout's and Drop shadow's four sliders.
inline constexpr std::int16_t kShadowSliderEdits[] = {
    kShadowXOffsetSlider + kSliderEditOffset,
    kShadowYOffsetSlider + kSliderEditOffset,
    kShadowBlurSlider + kSliderEditOffset,
    kShadowOpacitySlider + kSliderEditOffset,
};

// Cutout's and Drop shadow's four sliders (their records begin alike): the offsets with their
// scale points, the blur (with a scale point in Drop shadow only) and the opacity.
template <typename Record> void ShowShadowSliders(HWND dialog, const Record& p, bool blurScalePoint)
{
    SetOffsetSlider(dialog, kShadowXOffsetSlider, p.xOffset);
    SetOffsetSlider(dialog, kShadowYOffsetSlider, p.yOffset);
    if (!sliderClass)
        return;
    sliderClass->SetSlider(dialog, kShadowBlurSlider, p.blur, kShadowBlurRange.low, kShadowBlurRange.high);
    if (blurScalePoint)
        sliderClass->AddSliderBreakpoint(dialog, kShadowBlurSlider, kDropShadowBlurBreakPercent,
                                         kDropShadowBlurBreakValue);
    sliderClass->SetSlider(dialog, kShadowOpacitySlider, p.opacity, kOpacityRange.low, kOpacityRange.high);
}

template <typename Record> void ReadShadowSliders(HWND dialog, Record* p)
{
    if (!sliderClass)
        return;
    p->xOffset = static_cast<int16_t>(sliderClass->GetSlider(dialog, kShadowXOffsetSlider));
    p->yOffset = static_cast<int16_t>(sliderClass->GetSlider(dialog, kShadowYOffsetSlider));
    p->blur = static_cast<int16_t>(sliderClass->GetSlider(dialog, kShadowBlurSlider));
    p->opacity = static_cast<int16_t>(sliderClass->GetSlider(dialog, kShadowOpacitySlider));
}
