// A module without a settings dialog of its own.
#include "ui/dialog/dialog_hooks.h"

const SetupDialogHooks* const moduleDialogHooks = nullptr;
