/*
 * Pairs a result code's name with its number. A code without a case returns from the switch at
 * once, so the name is set whenever the last line is reached.
 */
#include "result_names.h"

#include "shell/filter_record.h"

std::string DescribeResult(int16_t result)
{
    const char* name = nullptr;
    switch (result) {
    case kResultOK: name = "done"; break;
    case kResultRefused: name = "refused"; break;
    case kResultCancelled: name = "cancelled"; break;
    case kResultOutOfMemory: name = "out of memory"; break;
    case kResultBadHandle: name = "bad handle"; break;
    case kResultBadSelector: name = "unknown selector"; break;
    default: return "result " + std::to_string(result);
    }
    return std::string(name) + " (" + std::to_string(result) + ")";
}
