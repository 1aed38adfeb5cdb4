/*
 * Turns a floating-point picture into a colour table and one byte per pixel, within the entries
 * the bit depth allows. Quantize reduces each pixel to a rounded straight colour or marks it
 * transparent, then builds the table from the counted distinct colours, directly or through
 * MedianCut and repeated Nearest assignments. The reserved entries are written behind the chosen
 * colours before the pixels are mapped, and the mapping searches only the chosen ones. SideBySide
 * can join frames beforehand, so that they share one table.
 */
#include "indexed.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace art {

namespace {

// Doubles, because the refinement in Quantize also uses this type to add up weighted channels far
// beyond 255.
struct Weighted {
    double r, g, b;
    double weight;
};

// Clamping first keeps the narrowing to a byte from wrapping: 255.6 becomes 255, not 256 and then
// 0.
Rgb8 Round(Rgb c)
{
    c = Clamp(c);
    return {std::uint8_t(std::lround(c.r)), std::uint8_t(std::lround(c.g)), std::uint8_t(std::lround(c.b))};
}

double Distance2(const Weighted& a, const Rgb8& b)
{
    // Green counts most, blue least, as the eye weighs them.
    double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // Left squared, as Nearest only compares. A difference of 10 costs 400 in green, 300 in red
    // and 200 in blue.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Splits the box with the widest channel range at its weighted median until `count` boxes exist.
std::vector<Rgb8> MedianCut(std::vector<Weighted> colours, int count)
{
    std::vector<std::vector<Weighted>> boxes {std::move(colours)};
    while (int(boxes.size()) < count) {
        int best = -1;
        double bestScore = 0;
        int bestChannel = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].size() < 2)
                continue;
            for (int ch = 0; ch < 3; ++ch) {
                double lo = 1e9, hi = -1e9, w = 0;
                for (const Weighted& c : boxes[i]) {
                    double v = ch == 0 ? c.r : ch == 1 ? c.g : c.b;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                    w += c.weight;
                }
                // A range of 40 over 100 pixels scores 400 and beats a range of 100 over 9 pixels,
                // which scores 300; the root keeps large areas from taking every split.
                double score = (hi - lo) * std::sqrt(w);
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestChannel = ch;
                }
            }
        }
        // Every box is down to one colour, so the palette comes out shorter than `count`.
        if (best < 0)
            break;
        std::vector<Weighted>& box = boxes[best];
        auto key = [bestChannel](const Weighted& c) {
            return bestChannel == 0 ? c.r : bestChannel == 1 ? c.g : c.b;
        };
        // Ties on the channel are broken by the whole colour. The colours are distinct, so the
        // order is total and the palette does not depend on how the library sorts equal keys.
        std::sort(box.begin(), box.end(), [&](const Weighted& a, const Weighted& b) {
            return key(a) != key(b) ? key(a) < key(b)
                                    : (a.r + a.g * 256 + a.b * 65536) < (b.r + b.g * 256 + b.b * 65536);
        });
        double total = 0, run = 0;
        for (const Weighted& c : box)
            total += c.weight;
        std::size_t cut = 1;
        // Stopping one short of the end leaves at least one colour on each side. Weights 5, 1, 1
        // cut after the first (5 >= 3.5); weights 1, 1, 6 never reach half in the loop and cut
        // after the second.
        for (std::size_t i = 0; i + 1 < box.size(); ++i) {
            run += box[i].weight;
            cut = i + 1;
            if (run >= total / 2)
                break;
        }
        std::vector<Weighted> upper(box.begin() + cut, box.end());
        // Shrink before the push_back: that may reallocate `boxes` and leave the reference `box`
        // dangling.
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb8> palette;
    for (const auto& box : boxes) {
        double r = 0, g = 0, b = 0, w = 0;
        for (const Weighted& c : box) {
            r += c.r * c.weight;
            g += c.g * c.weight;
            b += c.b * c.weight;
            w += c.weight;
        }
        // No box is ever empty and each colour counts at least one pixel, so w is above zero.
        palette.push_back(Round({r / w, g / w, b / w}));
    }
    return palette;
}

// Looks at the first `usable` entries only; on equal distance the lowest index wins.
int Nearest(const Weighted& c, const std::vector<Rgb8>& palette, int usable)
{
    int best = 0;
    double bestD = 1e30;
    for (int i = 0; i < usable; ++i) {
        double d = Distance2(c, palette[i]);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

Indexed Quantize(const Image& picture, const PaletteRules& rules)
{
    const int entries = 1 << rules.bitsPerPixel;
    // With 4 bits and a key, 15 of the 16 entries are left for the picture's colours; with both
    // reservations, 14.
    const int reserved = (rules.key ? 1 : 0) + (rules.lastEntryBlack ? 1 : 0);
    const int usable = entries - reserved;

    // Distinct opaque colours and how often each occurs.
    std::map<std::uint32_t, double> counts;
    std::vector<int> colourOf(picture.colour.size(), -1);
    std::vector<Rgb8> straight(picture.colour.size());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            std::size_t i = picture.At(x, y);
            // Such a pixel keeps -1 in colourOf and does not influence the palette. Coverage of
            // exactly 0.5 counts as opaque, and without a key every pixel gets a colour.
            if (rules.key && picture.alpha[i] < 0.5)
                continue;
            Rgb8 c = Round(picture.Straight(x, y));
            // Moves red and blue by one: magenta (255, 0, 255) becomes (254, 0, 254), and white
            // becomes (254, 255, 254).
            if (rules.key && c == *rules.key)
                c = Rgb8 {std::uint8_t(c.r == 0 ? 1 : c.r - 1), c.g, std::uint8_t(c.b == 0 ? 1 : c.b - 1)};
            straight[i] = c;
            colourOf[i] = 0;
            counts[(std::uint32_t(c.r) << 16) | (c.g << 8) | c.b] += 1;
        }
    std::vector<Weighted> distinct;
    for (auto [rgb, n] : counts)
        distinct.push_back({double(rgb >> 16), double((rgb >> 8) & 255), double(rgb & 255), n});

    // The map is ordered by packed RGB, so a palette that fits is sorted by red, then green, then
    // blue, the same on every run.
    std::vector<Rgb8> palette;
    if (int(distinct.size()) <= usable) {
        for (const Weighted& c : distinct)
            palette.push_back(Rgb8 {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
    } else {
        palette = MedianCut(distinct, usable);
        // Each round assigns the colours to their nearest entry and moves that entry to the
        // weighted mean of its group.
        for (int round = 0; round < 6; ++round) {
            std::vector<Weighted> sums(palette.size(), Weighted {0, 0, 0, 0});
            for (const Weighted& c : distinct) {
                Weighted& s = sums[Nearest(c, palette, int(palette.size()))];
                s.r += c.r * c.weight;
                s.g += c.g * c.weight;
                s.b += c.b * c.weight;
                s.weight += c.weight;
            }
            // An entry that attracted no colour stays where it was; its mean would be 0 / 0.
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (sums[i].weight > 0)
                    palette[i] = Round(
                        {sums[i].r / sums[i].weight, sums[i].g / sums[i].weight, sums[i].b / sums[i].weight});
        }
    }
    // Taken before the table is padded, so that the mapping below cannot choose a filler or
    // reserved entry. Averaging may have produced the key colour again, hence the second nudge.
    const int used = int(palette.size());
    if (rules.key)
        for (Rgb8& c : palette)
            if (c == *rules.key)
                c.b = c.b == 0 ? 1 : c.b - 1;
    // Unused entries repeat the first colour; the reserved entries come last.
    palette.resize(entries, palette.empty() ? Rgb8 {} : palette[0]);
    int keyIndex = -1;
    if (rules.lastEntryBlack)
        palette[entries - 1] = Rgb8 {0, 0, 0};
    if (rules.key) {
        // The key sits last, or one before the black entry: 255 or 254 in a table of 256.
        keyIndex = entries - 1 - (rules.lastEntryBlack ? 1 : 0);
        palette[keyIndex] = *rules.key;
    }

    Indexed out;
    out.width = picture.width;
    out.height = picture.height;
    out.bitsPerPixel = rules.bitsPerPixel;
    out.palette = palette;
    out.index.assign(picture.colour.size(), 0);
    // Pixels of equal colour share one palette search.
    std::map<std::uint32_t, int> cache;
    for (std::size_t i = 0; i < picture.colour.size(); ++i) {
        // Reached only when a key is set, so keyIndex is valid here.
        if (colourOf[i] < 0) {
            out.index[i] = std::uint8_t(keyIndex);
            continue;
        }
        Rgb8 c = straight[i];
        std::uint32_t k = (std::uint32_t(c.r) << 16) | (c.g << 8) | c.b;
        auto it = cache.find(k);
        if (it == cache.end())
            it = cache.emplace(k, Nearest(Weighted {double(c.r), double(c.g), double(c.b), 1}, palette, used))
                     .first;
        out.index[i] = std::uint8_t(it->second);
    }
    return out;
}

Image SideBySide(const std::vector<Image>& frames)
{
    // No frames give an empty 0 by 0 image; frames[0] below needs at least one.
    if (frames.empty())
        return {};
    const int w = frames[0].width, h = frames[0].height;
    Image strip(w * int(frames.size()), h);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].width != w || frames[f].height != h)
            throw std::runtime_error("frames of different sizes");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Copied as stored, still premultiplied, so partly covered edges pass through
                // unchanged.
                strip.colour[strip.At(int(f) * w + x, y)] = frames[f].colour[frames[f].At(x, y)];
                strip.alpha[strip.At(int(f) * w + x, y)] = frames[f].alpha[frames[f].At(x, y)];
            }
    }
    return strip;
}

}  // namespace art
