// The module's control library state: the manager and one registrar per control class, each a
// module global that is null while the library is not acquired.
//
// The start-up of the library (AcquireControlLibrary) creates `controlMgr` (font height 10 in
// the plug-ins, 12 in the installer), then creates each registrar of the module's set, stores
// it in its global and calls Register(moduleInstance, resourceInstance) on it; the teardown
// (ReleaseControlLibrary) calls Unregister(moduleInstance) on each, deletes it and clears its
// global, then deletes the manager. Every control window must be gone before the manager is
// deleted. Controls read their registrar's global to find their resource instance (and the
// slider its registered message), falling back to their window's own instance when it is null.
#pragma once

#include "ui/controls/button.h"       // MyButtonClass, buttonClass
#include "ui/controls/control_mgr.h"  // MyControlMgr, controlMgr
#include "ui/controls/pick_list.h"    // MyPickListClass, pickListClass
#include "ui/controls/preview.h"      // MyPreviewClass, previewClass
#include "ui/controls/slider.h"       // MySliderClass, sliderClass
#include "ui/controls/text.h"         // MyTextClass, textClass; MyMTextClass, mTextClass
