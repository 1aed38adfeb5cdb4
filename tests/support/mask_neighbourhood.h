// Counts of selected pixels around each pixel of a mask, for telling a selection's deep
// interior and far exterior from its edge in the end-to-end tests.
#pragma once

#include <algorithm>
#include <vector>

#include "png_image.h"

// Counts of mask values in a square of radius r around each pixel, from a summed-area table.
class MaskNeighbourhood {
public:
    explicit MaskNeighbourhood(const PngImage& mask)
        : w_(mask.width), h_(mask.height), sum_((w_ + 1) * (h_ + 1))
    {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                sum_[(y + 1) * (w_ + 1) + x + 1] = (mask.at(x, y, 0) != 0) + sum_[y * (w_ + 1) + x + 1] +
                    sum_[(y + 1) * (w_ + 1) + x] - sum_[y * (w_ + 1) + x];
    }
    // Selected pixels in the square of radius r around (x, y), clipped to the image; the
    // image border counts as unselected.
    int Selected(int x, int y, int r) const
    {
        const int l = std::max(0, x - r), t = std::max(0, y - r);
        const int rr = std::min(w_, x + r + 1), b = std::min(h_, y + r + 1);
        return sum_[b * (w_ + 1) + rr] - sum_[t * (w_ + 1) + rr] - sum_[b * (w_ + 1) + l] +
            sum_[t * (w_ + 1) + l];
    }
    bool AllSelected(int x, int y, int r) const
    {
        return x - r >= 0 && y - r >= 0 && x + r < w_ && y + r < h_ &&
            Selected(x, y, r) == (2 * r + 1) * (2 * r + 1);
    }
    bool NoneSelected(int x, int y, int r) const { return Selected(x, y, r) == 0; }

private:
    int w_, h_;
    std::vector<int> sum_;
};
