// Until the message boxes exist a message is written to standard error, so that a host (and
// its tests) can tell the user which message the filter showed, and answered with OK.
#include "show_message.h"

#include <cstdio>

namespace {
int16_t lastMessage;
}

int16_t ShowMessage(int16_t id)
{
    lastMessage = id;
    std::fprintf(stderr, "message %d\n", id);
    return 1;
}

int16_t LastMessageShown()
{
    return lastMessage;
}
