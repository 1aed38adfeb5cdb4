/*
 * Builds message texts and shows them in the modal Alert box. Texts come from string resources,
 * with FillMessage inserting the one variable part, and both AlertFromString and ReportCopyError
 * end in ShowAlert.
 */
#include "installer/setup/messages.h"

#include <string>

#include "installer/setup/control_classes.h"
#include "installer/setup/dialogs.h"
#include "installer/setup/resource_ids.h"
#include "win/lzexpand.h"

namespace {

constexpr int kAlertTextLength = 120;
constexpr int kErrorFormatLength = 47;

std::string LoadInstallerString(UINT id, int length)
{
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int n = LoadString(moduleInstance, id, text.data(), length + 1);
    // The count from LoadString leaves out the terminator; a missing string becomes empty, which
    // AlertFromString tests for.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

std::string FillMessage(LPCSTR format, const std::string& argument)
{
    std::string out;
    bool filled = false;
    for (LPCSTR p = format; *p; ++p) {
        // Only the first placeholder is replaced, and the argument is not scanned again: "Cannot
        // open %s" with "a%d.dll" gives "Cannot open a%d.dll".
        if (!filled && p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            out += argument;
            filled = true;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int ShowAlert(LPCSTR text)
{
    CreateControlClasses();
    // The dialog is given the pointer itself, so the text must stay alive until the box closes.
    const int result = RunResourceDialog("Alert", ALERTDLGPROC, GetFocus(), reinterpret_cast<LPARAM>(text));
    DestroyControlClasses();
    return result;
}

int AlertFromString(UINT id)
{
    std::string text = LoadInstallerString(id, kAlertTextLength);
    if (text.empty())
        text = FillMessage("Bad error (%d)", std::to_string(id));
    return ShowAlert(text.c_str());
}

int ReportCopyError(int code, LPCSTR fileName)
{
    UINT message = kStringInternalError;
    std::string argument = fileName ? fileName : "";
    switch (code) {
    case LZERROR_BADINHANDLE: message = kStringCannotOpen; break;
    case LZERROR_WRITE: message = kStringDiskFull; break;
    case LZERROR_GLOBALLOC:
    case LZERROR_GLOBLOCK:
        message = kStringNoMemory;
        code = LZERROR_GLOBALLOC;
        break;
    default:
        // Changed before the number is turned into text, so a code of -2 is both shown and
        // returned as -3.
        code = LZERROR_READ;
        argument = std::to_string(code);
        break;
    }
    const std::string format = LoadInstallerString(message, kErrorFormatLength);
    ShowAlert(FillMessage(format.c_str(), argument).c_str());
    return code;
}
