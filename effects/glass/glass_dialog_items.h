// The items of Glass's settings dialog and of its Lighting toolbox, and the settings the toolbox
// keeps. A slider N shows its value in edit box N + 100; the light picker in 401 and 402.
#pragma once

enum GlassSetupItem : int {
    kGlassWidthSlider = 200,
    kGlassFlawSpacingSlider = 201,
    kGlassFlawThicknessSlider = 202,
    kGlassOpacitySlider = 203,
    kGlassRefractionSlider = 204,
    kGlassDropoffList = 600,
    kGlassDropoffStrip = 601,
    kGlassColorList = 700,
    kGlassColorSwatch = 701,
    kGlassToolboxCheckBox = 800,
};

enum GlassToolboxItem : int {
    kGlassLight = 400,
    kGlassLightDirectionEdit = 401,
    kGlassLightAngleEdit = 402,
    kGlassBrightnessSlider = 410,
    kGlassSharpnessSlider = 411,
    kGlassBrightnessEdit = 510,
    kGlassSharpnessEdit = 511,
};

inline constexpr char kGlassToolboxTemplate[] = "Lighting";
inline constexpr char kGlassToolboxCaption[] = "Glass Lighting";
inline constexpr char kGlassSetupCaption[] = "Glass";
// The section of the settings file: the filter's name, which also holds its presets.
inline constexpr char kGlassSettingsSection[] = "Glass 2.0";
