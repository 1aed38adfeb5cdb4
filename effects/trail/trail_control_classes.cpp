// Motion trail's control classes, in creation order: the common set with the direction dial
// after the preview pane and the check box after the pick list.
#include <iterator>

#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"

namespace {
const RegistrarEntry kTrailClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),
    RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),
    RegistrarOf<MyCircleClass, &circleClass>(),
    RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyCheckBoxClass, &checkBoxClass>(),
    RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),
    RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),
    RegistrarOf<MyTextClass, &textClass>(),
    RegistrarOf<MyMTextClass, &mTextClass>(),
};
}  // namespace

const ControlClassSet moduleControlClasses {kTrailClasses, static_cast<int>(std::size(kTrailClasses))};
