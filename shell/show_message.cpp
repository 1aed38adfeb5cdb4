// Until the message boxes exist a message is written to standard error, its id and its text,
// so that a host (and its tests) can tell the user what the filter said, and answered with OK.
#include "show_message.h"

#include <windows.h>
#include <zt/kernel_ext.h>

#include <cstdio>

#include "shell_run.h"

namespace {

int16_t lastMessage;

// The shell's own messages, as the shared resource library holds them.
struct ShellMessage {
    int16_t id;
    const char* text;
};
constexpr ShellMessage kShellMessages[] = {
    {kMsgDrawsOutsideFloating,
     "*This filter must draw outside the selection, select 'yes' to defloat the "
     "selection, 'no' to cancel the filter."},
    {kMsgEditsTransparency,
     "This filter must edit transparency.  Please turn OFF the 'Preserve "
     "Transparency' check-box in the layers palette an re-run the filter."},
    {kMsgNeedsSelection,
     "You must make a selection so this filter will know where to work.  Please select "
     "something and re-run the filter."},
    {kMsgTransparencyMask, "Please make your mask into a trasparency mask and re-run the filter."},
};

// The module's own string table first, then the shell's messages.
void MessageText(int16_t id, char* text, int size)
{
    HINSTANCE self = ZtModuleFromAddress(reinterpret_cast<const void*>(&MessageText));
    if (self && LoadString(self, static_cast<UINT>(id), text, size) > 0)
        return;
    for (const ShellMessage& m : kShellMessages) {
        if (m.id == id) {
            std::snprintf(text, static_cast<size_t>(size), "%s", m.text);
            return;
        }
    }
    std::snprintf(text, static_cast<size_t>(size), "Bad error (%d)", id);
}

}  // namespace

int16_t ShowMessage(int16_t id)
{
    lastMessage = id;
    char text[240];
    MessageText(id, text, sizeof text);
    // A question's "*" is not shown.
    std::fprintf(stderr, "message %d: %s\n", id, text[0] == '*' ? text + 1 : text);
    return IDOK;
}

int16_t LastMessageShown()
{
    return lastMessage;
}
