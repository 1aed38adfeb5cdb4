// The rectangular selection a dialog test runs its filter over.
#pragma once

#include <cstdint>

#include "filter_run.h"

// A rectangle selection from (left, top) to (right, bottom), exclusive, in image coordinates.
inline Selection RectangleSelection(std::int32_t left, std::int32_t top, std::int32_t right,
                                    std::int32_t bottom)
{
    Selection s;
    s.kind = Selection::Rectangle;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    return s;
}
