// Entries the tests call in the test module: a message by id, as the shell shows its own.
#include "show_message.h"

extern "C" __attribute__((visibility("default"))) int ZtDialogTestShowMessage(int id)
{
    return ShowMessage(static_cast<int16_t>(id));
}

// How many times the effect rendered in this module (previews and final tiles).
extern int gTestEffectRenders;
extern "C" __attribute__((visibility("default"))) int ZtDialogTestRenders()
{
    return gTestEffectRenders;
}
