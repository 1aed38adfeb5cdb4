// Swirl's control classes, in creation order: the common set with the check box after the pick
// list and the textured frame after the sprite-thumb slider.
#include <iterator>

#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"

namespace {
const RegistrarEntry kSwirlClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),     RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),   RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyCheckBoxClass, &checkBoxClass>(), RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),       RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),   RegistrarOf<MyTFrameClass, &tFrameClass>(),
    RegistrarOf<MyTextClass, &textClass>(),         RegistrarOf<MyMTextClass, &mTextClass>(),
};
}  // namespace

const ControlClassSet moduleControlClasses {kSwirlClasses, static_cast<int>(std::size(kSwirlClasses))};
