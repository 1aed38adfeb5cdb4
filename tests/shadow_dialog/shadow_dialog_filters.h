// The three filters' dialogs as the tests drive them: where each module is, its settings
// section and caption, and which control sets which field of its record.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "filter_dialog_run.h"
#include "shadow_dialog_tables.h"

// A slider (and its edit box, id + 100) and the record field it sets.
struct SliderControl {
    int id;
    int field;  // index of the 16-bit field after the head
    int16_t low, high;
};
// A pick list, the record field it sets, its item count, the swatch that follows it (0: none).
struct PickControl {
    int id;
    int field;
    int items;
    int swatch;
    int changeTo;  // an item whose render differs from Typical's
};

struct ShadowFilter {
    const char* name;
    FilterDialogModule module;
    const char* menuName;  // the host's menu item that runs it
    const SetupTemplate* setup;
    int recordSize;
    std::vector<int16_t> typical;  // the fields of the "Typical" preset
    std::vector<SliderControl> sliders;
    std::vector<PickControl> picks;
    // The factory presets: name and fields.
    std::vector<std::pair<std::string, std::vector<int16_t>>> presets;
};

const ShadowFilter& GlowFilter();
const ShadowFilter& CutoutFilter();
const ShadowFilter& DropShadowFilter();
const std::vector<const ShadowFilter*>& ShadowFilters();

// Test names and messages show the filter's name.
inline void PrintTo(const ShadowFilter* f, std::ostream* os)
{
    *os << f->name;
}

// The 16-bit fields after the head of a record of `size` bytes.
std::vector<int16_t> RecordFields(const void* record, int size);
// "a, b, c" of fields, for messages.
std::string FieldsText(const std::vector<int16_t>& fields);
