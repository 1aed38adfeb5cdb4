// The items of Swirl's settings dialog ("SETUP" in swirl_dialog.rc) that its hooks drive. Each
// slider N shows its value in edit box N + 100.
#pragma once

enum SwirlDialogItem : int {
    kSwirlSpacingSlider = 200,
    kSwirlSmearSlider = 201,
    kSwirlTwistSlider = 202,
    kSwirlStreakSlider = 203,
    kSwirlSpacingEdit = 300,
    kSwirlSmearEdit = 301,
    kSwirlTwistEdit = 302,
    kSwirlStreakEdit = 303,
    kSwirlWarpBox = 400,
    kSwirlSmoothBox = 401,
};

// Two sliders are not linear: three quarters of the travel cover the small values.
inline constexpr int kSwirlSpacingScalePercent = 75;
inline constexpr int kSwirlSpacingScaleValue = 100;
inline constexpr int kSwirlSmearScalePercent = 75;
inline constexpr int kSwirlSmearScaleValue = 30;

inline constexpr char kSwirlSetupCaption[] = "Swirl";
