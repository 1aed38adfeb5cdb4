// The items of Motion trail's settings dialog ("SETUP" in trail_dialog.rc) that its hooks drive.
// Each value control N shows its value in edit box N + 100.
#pragma once

enum TrailDialogItem : int {
    kTrailLengthSlider = 200,
    kTrailOpacitySlider = 201,
    kTrailDirectionDial = 202,
    kTrailLengthEdit = 300,
    kTrailOpacityEdit = 301,
    kTrailDirectionEdit = 302,
    kTrailEdgesOnlyBox = 400,
};

// The length slider is not linear: 80 percent of its travel covers 1 to 180, the rest 180 to 999.
inline constexpr int kTrailLengthScalePercent = 80;
inline constexpr int kTrailLengthScaleValue = 180;

inline constexpr char kTrailSetupCaption[] = "Motion Trail";
