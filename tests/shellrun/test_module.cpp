// The module identity of the in-process tests, and the message seam: the shell's messages are
// recorded and answered as a test sets.
#include "test_module.h"

#include "show_message.h"

extern const char kFilterNameString[] = "Shift test 2.0";

std::vector<int16_t> gMessagesShown;
int16_t gMessageAnswer = 1;

int16_t ShowMessage(int16_t id)
{
    gMessagesShown.push_back(id);
    return gMessageAnswer;
}
