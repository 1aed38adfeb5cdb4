// The control classes of the bevel modules, in the order the library creates them.
#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"

namespace {
// Each entry ties a control class type to the global pointer through which other code reaches it,
// such as sliderClass, which the dialog hooks test before touching any slider.
const RegistrarEntry kBevelClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),       RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),     RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyFilmStripClass, &filmStripClass>(), RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),         RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),     RegistrarOf<MyLightClass, &lightClass>(),
    RegistrarOf<MyTextClass, &textClass>(),           RegistrarOf<MyMTextClass, &mTextClass>(),
};
}  // namespace

// The count comes from the array itself, twelve entries at present, so adding or removing a class
// needs no second edit here.
const ControlClassSet moduleControlClasses {kBevelClasses, static_cast<int>(std::size(kBevelClasses))};
