// The control classes of a module that names no set of its own: what its message boxes, its
// About box and a settings dialog made of the common controls need.
#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"

namespace {
const RegistrarEntry kDefaultClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),
    RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),
    RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),
    RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTextClass, &textClass>(),
    RegistrarOf<MyMTextClass, &mTextClass>(),
};
}  // namespace

const ControlClassSet moduleControlClasses {kDefaultClasses, static_cast<int>(std::size(kDefaultClasses))};
