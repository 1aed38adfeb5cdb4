/*
 * Reads the controls of a bevel settings dialog into a record, compares such records, and builds
 * the steps with which a script works the controls. The readers take a dialog handle and answer at
 * once. The step makers only return a function that the script calls later, so each looks up
 * SetupBox() when it runs; a step that returns false is not done yet and is tried again.
 */
#include "bevel_dialog_steps.h"

#include <cstring>
#include <memory>
#include <vector>

#include "bevel_dialog.h"
#include "bevel_presets.h"
#include "ui/controls/film_strip.h"
#include "ui/controls/light.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

// The settings of the controls as the dialog shows them, in record form.
BevelParams ShownSettings(HWND dialog)
{
    auto answer = [dialog](int id, UINT message) {
        return static_cast<std::int16_t>(SendDlgItemMessage(dialog, id, message, 0, 0));
    };
    // Zeroes the record first, which is where the head gets its 0.
    BevelParams p {};
    p.width = answer(kBevelWidthSlider, kSliderGetValue);
    p.shadowDepth = answer(kBevelShadowDepthSlider, kSliderGetValue);
    p.smoothness = answer(kBevelSmoothnessSlider, kSliderGetValue);
    p.dropoff = answer(kBevelDropoffList, kPickGetCurrent);
    p.highlightBrightness = answer(kBevelBrightnessSlider, kSliderGetValue);
    p.highlightSharpness = answer(kBevelSharpnessSlider, kSliderGetValue);
    p.direction = answer(kBevelLightPicker, LIGHT_GETDIRECTION);
    p.angle = answer(kBevelLightPicker, LIGHT_GETANGLE);
    // A message to a missing control answers 0, which would pass for a chosen setting, so the
    // slider's presence is checked first.
    p.darkenDeep = GetDlgItem(dialog, kBevelDarkenDeepSlider)
        ? answer(kBevelDarkenDeepSlider, kSliderGetValue)
        : kBevelDefaultRecord.darkenDeep;
    return p;
}

std::string Describe(const BevelParams& p)
{
    char text[256];
    CarveFormatParams(&p, text, sizeof text);
    return std::string("carve order: ") + text;
}

bool SameFields(const BevelParams& a, const BevelParams& b)
{
    // Compares bytes from offset 4 on, so it counts on the head filling the first four bytes and
    // on no padding between the fields behind it.
    return std::memcmp(reinterpret_cast<const char*>(&a) + 4, reinterpret_cast<const char*>(&b) + 4,
                       sizeof a - 4) == 0;
}

// Every edit box shows what its control holds, and the film strip the dropoff chosen.
std::string ControlsOutOfStep(HWND dialog, bool carve)
{
    std::string wrong;
    std::vector<int> sliders {kBevelWidthSlider, kBevelShadowDepthSlider, kBevelSmoothnessSlider,
                              kBevelBrightnessSlider, kBevelSharpnessSlider};
    if (carve)
        sliders.push_back(kBevelDarkenDeepSlider);
    for (int id : sliders) {
        const auto value = static_cast<std::int16_t>(SendDlgItemMessage(dialog, id, kSliderGetValue, 0, 0));
        // Compares text, so an empty box or a leading zero counts as out of step too.
        if (ItemText(dialog, id + kSliderEditOffset) != std::to_string(value))
            wrong += " edit " + std::to_string(id + kSliderEditOffset);
    }
    const BevelParams shown = ShownSettings(dialog);
    if (ItemText(dialog, kBevelDirectionEdit) != std::to_string(shown.direction))
        wrong += " direction edit";
    if (ItemText(dialog, kBevelAngleEdit) != std::to_string(shown.angle))
        wrong += " angle edit";
    if (SendDlgItemMessage(dialog, kBevelDropoffFilmStrip, FILMSTRIP_GETFRAME, 0, 0) != shown.dropoff)
        wrong += " film strip";
    return wrong;
}

namespace {
// A client area starts at 0, 0, so right and bottom are its width and height: 0.3 across a control
// 100 pixels wide is pixel 30. The parts have to stay below 1 to hit the control.
void ClickAt(int id, double across, double down)
{
    HWND item = GetDlgItem(SetupBox(), id);
    RECT r;
    GetClientRect(item, &r);
    ZtTestClickWindow(item, static_cast<int>(r.right * across), static_cast<int>(r.bottom * down),
                      ZT_BUTTON_LEFT);
}

}  // namespace

DialogScript::Step ClickControl(int id, double across, double down)
{
    return [=] {
        ClickAt(id, across, down);
        return true;
    };
}

DialogScript::Step TypeInto(int id, const char* text)
{
    // Keeps the pointer and not the characters, so the text has to outlive the script, as a
    // literal does. Nothing is typed until the box has the focus; until then each try clicks
    // again.
    return [=] {
        ClickItem(SetupBox(), id);
        if (GetFocus() != GetDlgItem(SetupBox(), id))
            return false;
        return ClearAndType(text)();
    };
}

DialogScript::Step ChooseDropoff(int index)
{
    // The choice is queued before the click, so it is waiting when the click opens the menu. Entry
    // 0 has the first menu id, entry 1 the next.
    return [=] {
        ZtTestQueuePopupChoice(kPickMenuFirstId + static_cast<UINT>(index));
        ClickItem(SetupBox(), kBevelDropoffList);
        return true;
    };
}

DialogScript::Step PresetShown(const char* name)
{
    return [name] { return SetupBox() != 0 && PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == name; };
}
