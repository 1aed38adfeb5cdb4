// What the tests know of each bevel filter's settings dialog: its module, its settings section
// and caption, its "Setup" template item by item, and its factory presets.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bevel_factory_presets.h"
#include "template_check.h"

struct BevelFilter {
    const char* label;  // for test names
    const char* plugin;
    const char* section;
    const char* caption;
    const char* menuName;
    bool carve;
    std::int16_t cy;  // the dialog's height; every template is 319 wide at (9, 34)
    std::vector<TemplateItem> items;
    const std::vector<FactoryPreset>* presets;
};

inline constexpr DWORD kSetupStyle = 0x90C800C0;
inline constexpr WORD kUnnamed = 65535;

const BevelFilter& CarveFilter();
const BevelFilter& InnerBevelFilter();
const BevelFilter& OuterBevelFilter();
