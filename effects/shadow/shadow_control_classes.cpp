// The control classes of the Glow, Cutout and Drop shadow modules, in the order they are
// registered: the common set with the colour swatch and the thumb slider; no check box, film
// strip or light picker.
#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"

namespace {
const RegistrarEntry kShadowClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),       RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),     RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyColorShowClass, &colorShowClass>(), RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),         RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),     RegistrarOf<MyTextClass, &textClass>(),
    RegistrarOf<MyMTextClass, &mTextClass>(),
};
}  // namespace

const ControlClassSet moduleControlClasses {kShadowClasses, static_cast<int>(std::size(kShadowClasses))};
