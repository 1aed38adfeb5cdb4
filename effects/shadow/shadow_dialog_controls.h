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

#include <initializer_list>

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
