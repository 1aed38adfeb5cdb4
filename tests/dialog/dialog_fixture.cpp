/*
 * Counts the test module's renders through a function the module exports, looked up again in each
 * SetUp, so that a script can tell a filtered preview from the unfiltered first view.
 */
#include "dialog_fixture.h"

namespace {
int (*rendersOfModule)() = nullptr;
int rendersAtStart = 0;
}  // namespace

void DialogRun::SetUp()
{
    FilterDialogRun::SetUp();
    if (HasFatalFailure())
        return;
    rendersOfModule = reinterpret_cast<int (*)()>(GetProcAddress(module, "ZtDialogTestRenders"));
    ASSERT_NE(rendersOfModule, nullptr);
}

RunOutcome DialogRun::Run(std::vector<DialogScript::Step> steps, const Selection& selection)
{
    // The module's count is not reset here, so only renders beyond this mark belong to the run
    // about to start.
    rendersAtStart = rendersOfModule();
    return FilterDialogRun::Run(std::move(steps), selection);
}

std::string ReadSettingForTest(const char* key)
{
    char value[1024] = {};
    GetPrivateProfileString(kSection, key, "\x01missing", value, sizeof value, "Vornell2.INI");
    return value;
}

int ModuleRenders()
{
    return rendersOfModule ? rendersOfModule() : 0;
}

bool DialogShowsPreview()
{
    // The first image is the unfiltered view; the rendered one follows the first timer.
    return ShownPreview() != nullptr && rendersOfModule() > rendersAtStart;
}

DialogScript::Step Snapshot(const char* name)
{
    return SnapshotTo(std::string(ZT_DIALOG_OUT) + "/" + name);
}
