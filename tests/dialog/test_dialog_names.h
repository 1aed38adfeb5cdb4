// The test module's settings dialog caption and its section of the settings file.
#pragma once

inline constexpr char kSetupCaption[] = "Dialog test";
inline constexpr char kSection[] = "Dialog test 2.0";
