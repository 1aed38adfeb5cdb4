// The three settings dialogs in a real window under Xvfb, through `painthost apply --dialog`:
// a factory preset chosen sets every control; then each control is moved as a person would, OK
// is clicked, and the image written must be what `painthost apply --params` makes of the record
// the dialog wrote, a record that holds every control's new value.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "dialog_script.h"
#include "e2e_support.h"
#include "png_image.h"
#include "real_window.h"
#include "shadow_dialog_controls.h"
#include "shadow_dialog_filters.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/display_sdl.h"
#include "zt/test_driver.h"

namespace {

std::string Scratch(const std::string& name)
{
    return FreshFolder(ZT_SHADOW_DIALOG_SCRATCH, "window_" + std::string(name));
}

const char* ModuleOf(const ShadowFilter& f)
{
    return std::string(f.name) == "Glow"  ? "zmhalo16"
        : std::string(f.name) == "Cutout" ? "zmpnch16"
                                          : "zmshdw16";
}

// The sample, with a rectangle selected in its middle, as the 16-bit host whose menus carry the
// second run of the filters that draw outside the selection.
std::vector<std::string> ApplyArgs(const ShadowFilter& f, const std::string& dir)
{
    return {"--filter",    ModuleOf(f), "--plugins", ZT_SHADOW_PLUGIN_DIR,
            "--host-kind", "0",         "--select",  "110,80,210,160"};
}

int SliderValue(HWND dialog, int id)
{
    return static_cast<int>(static_cast<LONG>(SendDlgItemMessage(dialog, id, kSliderGetValue, 0, 0)));
}

class ShadowDialogWindow : public ::testing::TestWithParam<const ShadowFilter*> {};

TEST_P(ShadowDialogWindow, EveryControlMovedInTheRealWindowReachesTheRender)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const ShadowFilter& f = *GetParam();
    SetSetupCaption(f.module.caption);
    const std::string dir = Scratch(f.name);
    // The preset chosen first: the last of the table, so that it differs from "Typical".
    const auto& preset = f.presets.back();
    std::vector<int16_t> atOk;
    bool realWindow = false, presetShown = true;
    int clicks = 0;
    auto openAndChoose = [&clicks](int id, int index) {
        HWND list = GetDlgItem(SetupBox(), id);
        RECT r;
        GetClientRect(list, &r);
        ZtTestQueuePopupChoice(kPickMenuFirstId + static_cast<UINT>(index));
        // Beside the last click, so that two clicks never make a double click.
        ZtTestClickWindow(list, r.right / 2 + (++clicks % 2 ? 6 : -6), r.bottom / 2, ZT_BUTTON_LEFT);
    };
    std::vector<DialogScript::Step> steps {
        [] { return SetupBox() != 0; },
        [&] {
            realWindow = ZtSdlDisplayOpen() != 0;
            const LRESULT index = SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                                     reinterpret_cast<LPARAM>(preset.first.c_str()));
            openAndChoose(kPresetList, static_cast<int>(index));
            return true;
        },
        [&] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == preset.first; },
        [&] {
            for (const SliderControl& s : f.sliders)
                presetShown = presetShown &&
                    SliderValue(SetupBox(), s.id) == preset.second[static_cast<size_t>(s.field)];
            for (const PickControl& p : f.picks)
                presetShown = presetShown &&
                    PickListSelection(SetupBox(), p.id) == preset.second[static_cast<size_t>(p.field)];
            ZtTestSnapshot((std::string(ZT_SHADOW_DIALOG_OUT) + "/window_" + f.name + ".png").c_str());
            return true;
        },
    };
    // Each slider clicked at a third of its track, each pick list set to another item.
    for (const SliderControl& s : f.sliders) {
        steps.push_back([s] {
            HWND slider = GetDlgItem(SetupBox(), s.id);
            RECT r;
            GetClientRect(slider, &r);
            ZtTestClickWindow(slider, 11 + (r.right - 26) / 3, r.bottom / 2, ZT_BUTTON_LEFT);
            return true;
        });
        const int16_t was = preset.second[static_cast<size_t>(s.field)];
        steps.push_back([s, was] { return SliderValue(SetupBox(), s.id) != was; });
    }
    for (const PickControl& p : f.picks) {
        const int16_t was = preset.second[static_cast<size_t>(p.field)];
        const int to = (was + 1) % p.items;
        steps.push_back([&openAndChoose, p, to] {
            openAndChoose(p.id, to);
            return true;
        });
        steps.push_back([p, to] { return PickListSelection(SetupBox(), p.id) == to; });
    }
    steps.push_back([&] {
        atOk.assign(f.typical.size(), 0);
        for (const SliderControl& s : f.sliders)
            atOk[static_cast<size_t>(s.field)] = static_cast<int16_t>(SliderValue(SetupBox(), s.id));
        for (const PickControl& p : f.picks)
            atOk[static_cast<size_t>(p.field)] = static_cast<int16_t>(PickListSelection(SetupBox(), p.id));
        ClickItem(SetupBox(), IDOK);
        return true;
    });

    Args args = {"--windir", dir, "--params", dir + "/params.bin", "--dialog"};
    for (const std::string& a : ApplyArgs(f, dir))
        args.push_back(a);
    args.push_back(ZT_SAMPLE_PNG);
    args.push_back(dir + "/dialog.png");
    int status = -1;
    {
        DialogScript script(steps, 30000);
        status = CommandApply(args);
        EXPECT_TRUE(script.Finished() && !script.TimedOut()) << "stopped at step " << script.StepsDone();
    }
    ASSERT_EQ(status, kExitOK);
    EXPECT_TRUE(realWindow);
    EXPECT_TRUE(presetShown) << preset.first;

    // The record the dialog wrote holds every control's value at OK, each moved off the preset.
    const std::string params = FileBytes(dir + "/params.bin");
    ASSERT_GE(static_cast<int>(params.size()), f.recordSize);
    const std::vector<int16_t> written = RecordFields(params.data(), f.recordSize);
    EXPECT_EQ(written, atOk) << FieldsText(written);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NE(written[i], preset.second[i]) << "field " << i;

    // The same record given without the dialog renders the same image.
    std::vector<std::string> again = {"apply", "--windir", dir, "--params", dir + "/params.bin"};
    for (const std::string& a : ApplyArgs(f, dir))
        again.push_back(a);
    again.push_back(ZT_SAMPLE_PNG);
    again.push_back(dir + "/params.png");
    ASSERT_EQ(RunPainthost(again), 0) << LastStderr();
    PngImage fromDialog, fromParams, sample;
    ASSERT_TRUE(ReadPng(dir + "/dialog.png", &fromDialog));
    ASSERT_TRUE(ReadPng(dir + "/params.png", &fromParams));
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, &sample));
    EXPECT_TRUE(fromDialog.pixels == fromParams.pixels);
    EXPECT_TRUE(fromDialog.pixels != sample.pixels);
}

INSTANTIATE_TEST_SUITE_P(Shadow, ShadowDialogWindow, ::testing::ValuesIn(ShadowFilters()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
