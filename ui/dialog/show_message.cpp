// Messages by string id, in the Alert box, or in the Question box for a text beginning with "*".
// Kept apart from the boxes so that a test can put its own ShowMessage in place of this one.
#include "show_message.h"

#include <cstdio>

#include "ui/controls/control_library.h"
#include "ui/dialog/message_boxes.h"

int16_t ShowMessage(int16_t id)
{
    // A headless host answers the box by itself; the line on standard error tells its user
    // (and its scripts) which message the filter showed.
    AcquireControlLibrary();
    std::string text = MessageText(id);
    std::fprintf(stderr, "message %d: %s\n", id,
                 !text.empty() && text[0] == '*' ? text.c_str() + 1 : text.c_str());
    int result = !text.empty() && text[0] == '*' ? QuestionBox(text.c_str() + 1) : AlertBox(text.c_str());
    ReleaseControlLibrary();
    return static_cast<int16_t>(result);
}
