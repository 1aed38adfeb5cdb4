/*
 * Keeps one shared set of control registrars alive for as long as somebody needs it.
 * controlClassCount decides: the step from 0 to 1 builds the control manager and then the
 * registrars, the step back to 0 takes them down, and calls in between only count. moduleInstance
 * must be set before the first create, because it is handed to each registration and again to each
 * removal.
 */
#include "installer/setup/control_classes.h"

#include <new>

#include "installer/controls/graph.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_mgr.h"
#include "ui/controls/frame.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"
#include "ui/controls/text.h"

HINSTANCE moduleInstance = 0;
std::int16_t controlClassCount = 0;

namespace {

template <class Registrar> Registrar* MakeAndRegister()
{
    auto* registrar = new (std::nothrow) Registrar;
    // Without memory the pointer stays null, and UnregisterAndDelete later passes over it.
    if (registrar)
        registrar->Register(moduleInstance, moduleInstance);
    return registrar;
}

template <class Registrar> void UnregisterAndDelete(Registrar*& registrar)
{
    if (!registrar)
        return;
    registrar->Unregister(moduleInstance);
    delete registrar;
    registrar = nullptr;
}

}  // namespace

BOOL CreateControlClasses()
{
    if (controlClassCount++ > 0)
        return TRUE;
    controlMgr = new (std::nothrow) MyControlMgr(MyControlMgr::kInstallerFontHeight);
    buttonClass = MakeAndRegister<MyButtonClass>();
    texDlgClass = MakeAndRegister<MyTexDlgClass>();
    frameClass = MakeAndRegister<MyFrameClass>();
    shadowButtonClass = MakeAndRegister<MyShadowButtonClass>();
    textClass = MakeAndRegister<MyTextClass>();
    mTextClass = MakeAndRegister<MyMTextClass>();
    graphClass = MakeAndRegister<MyGraphClass>();
    checkBoxClass = MakeAndRegister<MyCheckBoxClass>();
    return TRUE;
}

BOOL DestroyControlClasses()
{
    // A destroy without a matching create leaves the count at 0, so it cannot cancel a later
    // create.
    if (controlClassCount <= 0 || --controlClassCount > 0)
        return TRUE;
    UnregisterAndDelete(checkBoxClass);
    UnregisterAndDelete(graphClass);
    UnregisterAndDelete(textClass);
    UnregisterAndDelete(mTextClass);
    UnregisterAndDelete(frameClass);
    UnregisterAndDelete(shadowButtonClass);
    UnregisterAndDelete(texDlgClass);
    UnregisterAndDelete(buttonClass);
    delete controlMgr;
    controlMgr = nullptr;
    return TRUE;
}
