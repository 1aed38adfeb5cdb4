// The preview a filter's settings dialog shows against the final run the same settings give:
// over the view, pixel for pixel, masked as the final run masks it, for every filter module
// (HSB noise draws its random numbers in render order, so its preview cannot agree) and for
// a rectangle, a soft elliptical mask and floating selections of both shapes.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/dlg_template.h"
#include "filter_dialog_run.h"
#include "plugin_module.h"

namespace {

enum class SelectionKind { Rectangle, SoftEllipse, FloatingRectangle, FloatingSoftEllipse };

bool IsFloating(SelectionKind kind)
{
    return kind == SelectionKind::FloatingRectangle || kind == SelectionKind::FloatingSoftEllipse;
}

struct FilterCase {
    const char* file;
    // The filter draws outside the selection: it lifts the selection and runs again, and
    // takes a floating selection only by defloating it (so its float has nothing to compare).
    bool drawsOutside;
};

const FilterCase kFilters[] = {
    {"zmvitr16.8bf", false},  // Glass
    {"zmstrk16.8bf", true},   // Motion trail
    {"zmscul16.8bf", false},  // Carve
    {"zmbvin16.8bf", false},  // Inner bevel
    {"zmbvex16.8bf", true},   // Outer bevel
    {"zmhalo16.8bf", true},   // Glow
    {"zmpnch16.8bf", false},  // Cutout
    {"zmshdw16.8bf", true},   // Drop shadow
    {"zmtwst16.8bf", false},  // Swirl
};
// Its preview draws random numbers in the order it renders: it cannot equal the final run.
constexpr char kRandomOrderFilter[] = "zmgran16.8bf";

struct Case {
    FilterCase filter;
    SelectionKind selection;
};

const char* NameOf(SelectionKind kind)
{
    switch (kind) {
    case SelectionKind::Rectangle: return "rectangle";
    case SelectionKind::SoftEllipse: return "soft_ellipse";
    case SelectionKind::FloatingRectangle: return "floating_rectangle";
    case SelectionKind::FloatingSoftEllipse: return "floating_soft_ellipse";
    }
    return "?";
}

// Read by the test's name and by GoogleTest when it prints a case.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.filter.file << " " << NameOf(c.selection);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const FilterCase& f : kFilters)
        for (SelectionKind s : {SelectionKind::Rectangle, SelectionKind::SoftEllipse,
                                SelectionKind::FloatingRectangle, SelectionKind::FloatingSoftEllipse})
            if (!IsFloating(s) || !f.drawsOutside)
                cases.push_back({f, s});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    const std::string file = info.param.filter.file;
    return file.substr(0, file.find('.')) + "_" + NameOf(info.param.selection);
}

constexpr int32_t kWidth = 240, kHeight = 180;
// The selection's box: the view the dialog places over it lies inside the image.
constexpr int32_t kTop = 50, kLeft = 70, kBottom = 130, kRight = 170;

// A soft diagonal gradient with a red disc and a blue bar across the selection's edges, so that
// every filter has edges, colours and flat areas to work on.
Image Scene()
{
    Image scene;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.planes = 3;
    scene.mode = 3;
    scene.pixels.resize(static_cast<size_t>(kWidth * kHeight * 3));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = scene.Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(40 + x / 2);
            p[1] = static_cast<uint8_t>(60 + y);
            p[2] = static_cast<uint8_t>(120 + (x + y) / 6);
            const int32_t dx = x - 90, dy = y - 70;
            if (dx * dx + dy * dy < 28 * 28) {
                p[0] = 230;
                p[1] = 30;
                p[2] = 40;
            }
            if (y >= 100 && y < 112 && x >= 110 && x < 200) {
                p[0] = 20;
                p[1] = 40;
                p[2] = 210;
            }
        }
    return scene;
}

// Full inside 60 % of the ellipse's radius, fading to nothing at its rim.
Image SoftEllipseMask()
{
    Image mask;
    mask.width = kWidth;
    mask.height = kHeight;
    mask.planes = 1;
    mask.mode = 1;
    mask.pixels.assign(static_cast<size_t>(kWidth * kHeight), 0);
    const double cx = (kLeft + kRight) / 2.0, cy = (kTop + kBottom) / 2.0;
    const double rx = (kRight - kLeft) / 2.0, ry = (kBottom - kTop) / 2.0;
    for (int32_t y = kTop; y < kBottom; ++y)
        for (int32_t x = kLeft; x < kRight; ++x) {
            const double d = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
            const double m = std::clamp((1.0 - d) / 0.4, 0.0, 1.0);
            mask.Row(y)[x] = static_cast<uint8_t>(std::lround(m * 255));
        }
    return mask;
}

Selection SelectionOf(SelectionKind kind)
{
    Selection s;
    const bool soft = kind == SelectionKind::SoftEllipse || kind == SelectionKind::FloatingSoftEllipse;
    s.kind = soft ? Selection::Mask : Selection::Rectangle;
    s.top = kTop;
    s.left = kLeft;
    s.bottom = kBottom;
    s.right = kRight;
    if (soft)
        s.mask = SoftEllipseMask();
    s.floating = IsFloating(kind);
    return s;
}

// The module's settings dialog caption, empty when it has no settings dialog.
std::string SetupCaptionOf(const std::string& path)
{
    std::string error;
    ScopedModule module(LoadPlugin(path, error));
    if (!module)
        return {};
    HRSRC found = FindResource(module.get(), "SETUP", RT_DIALOG);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module.get(), found);
    zt::dialog::DialogTemplate t;
    const bool parsed =
        zt::dialog::ParseDialogTemplate(LockResource(loaded), SizeofResource(module.get(), found), t, &error);
    FreeResource(loaded);
    return parsed ? t.caption : std::string {};
}

FilterDialogModule ModuleOf(const FilterCase& f)
{
    const std::string path = std::string(ZT_PE_PLUGIN_DIR) + "/" + f.file;
    return {path, "", SetupCaptionOf(path), ZT_PE_SCRATCH};
}

// A copy of the preview image the dialog showed.
struct ShownImage {
    Rect32 rect {};
    int16_t planes = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* At(int32_t x, int32_t y) const
    {
        return pixels.data() +
            (static_cast<size_t>(y - rect.top) * (rect.right - rect.left) + (x - rect.left)) * planes;
    }
};

ShownImage CopyOf(const PixelBuffer* b)
{
    ShownImage copy;
    copy.rect = b->rect;
    copy.planes = b->planes;
    for (int32_t y = b->rect.top; y < b->rect.bottom; ++y)
        copy.pixels.insert(copy.pixels.end(), PixelAt(b, b->rect.left, y),
                           PixelAt(b, b->rect.left, y) + BufferRowBytes(b));
    return copy;
}

// What the preview shows of the final image at (x, y): the image itself, or, for a floating
// selection, the float over the checkerboard of 8 by 8 cells of 128 and 255 by the float's
// opacity (its mask; nothing beyond the float), rounded to nearest.
uint8_t ExpectedAt(const Image& final, const Selection& s, int32_t x, int32_t y, int32_t c)
{
    const uint8_t value = final.Row(y)[x * final.planes + c];
    if (!s.floating)
        return value;
    const bool inside = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
    const int opacity = !inside ? 0 : (s.kind == Selection::Mask ? s.mask.Row(y)[x] : 255);
    const int checker = (((x >> 3) ^ (y >> 3)) & 1) ? 128 : 255;
    return static_cast<uint8_t>(((255 - opacity) * checker + opacity * value + 127) / 255);
}

class PreviewEquality : public FilterDialogRun, public ::testing::WithParamInterface<Case> {
protected:
    PreviewEquality() : FilterDialogRun(ModuleOf(GetParam().filter)) {}
    void SetUp() override
    {
        if (moduleInfo.caption.empty())
            GTEST_SKIP() << GetParam().filter.file << " has no settings dialog";
        FilterDialogRun::SetUp();
        image = Scene();
    }
};

TEST_P(PreviewEquality, ThePreviewOfTheViewEqualsTheFinalRunOverIt)
{
    const Selection selection = SelectionOf(GetParam().selection);
    ShownImage shown;
    // The view first shows the plain source, then the render a moment later; OK then runs the
    // filter with the settings the preview was made with.
    const PixelBuffer* sourceView = nullptr;
    std::vector<DialogScript::Step> steps {
        [&] {
            sourceView = ShownPreview();
            return sourceView != nullptr;
        },
        [&] { return ShownPreview() != nullptr && ShownPreview() != sourceView; },
        [&] {
            shown = CopyOf(ShownPreview());
            return true;
        },
        Click(IDOK),
    };
    const RunOutcome outcome = Run(steps, selection);
    ASSERT_EQ(outcome.result, 0);
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_FALSE(outcome.waitsToRunAgain);

    const Rect32& v = shown.rect;
    int compared = 0, differing = 0, changedByFilter = 0;
    std::string first;
    for (int32_t y = std::max(v.top, 0); y < std::min(v.bottom, kHeight); ++y)
        for (int32_t x = std::max(v.left, 0); x < std::min(v.right, kWidth); ++x) {
            ++compared;
            bool same = true, changed = false;
            for (int32_t c = 0; c < image.planes; ++c) {
                const uint8_t want = ExpectedAt(image, selection, x, y, c);
                same = same && shown.At(x, y)[c] == want;
                changed =
                    changed || image.Row(y)[x * image.planes + c] != before.Row(y)[x * before.planes + c];
            }
            changedByFilter += changed;
            if (!same && differing++ == 0)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                    std::to_string(shown.At(x, y)[0]) + "," + std::to_string(shown.At(x, y)[1]) + "," +
                    std::to_string(shown.At(x, y)[2]) + " for " +
                    std::to_string(ExpectedAt(image, selection, x, y, 0)) + "," +
                    std::to_string(ExpectedAt(image, selection, x, y, 1)) + "," +
                    std::to_string(ExpectedAt(image, selection, x, y, 2)) + " (the final run gave " +
                    std::to_string(image.Row(y)[x * 3]) + "," + std::to_string(image.Row(y)[x * 3 + 1]) +
                    "," + std::to_string(image.Row(y)[x * 3 + 2]) + ")";
        }
    EXPECT_GT(compared, 0);
    // The comparison means something only where the filter did something.
    EXPECT_GT(changedByFilter, 0);
    EXPECT_EQ(differing, 0) << differing << " of " << compared << " pixels differ; the first " << first;
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, PreviewEquality, ::testing::ValuesIn(AllCases()), CaseName);

TEST(PreviewEqualityTable, NamesEveryFilterModuleButTheOneWhosePreviewCannotAgree)
{
    std::string error;
    const std::vector<std::string> files = ListPluginFiles(ZT_PE_PLUGIN_DIR, error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<std::string> named;
    for (const FilterCase& f : kFilters)
        named.push_back(f.file);
    named.push_back(kRandomOrderFilter);
    std::sort(named.begin(), named.end());
    std::vector<std::string> listed;
    for (const std::string& f : files)
        listed.push_back(f.substr(f.find_last_of('/') + 1));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, named);
}

}  // namespace
