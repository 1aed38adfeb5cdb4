// The test module's runs with its settings dialog (see filter_dialog_run.h), with the module's
// count of renders, so that a script can wait for the first rendered preview.
#pragma once

#include "filter_dialog_run.h"
#include "test_dialog_names.h"

class DialogRun : public FilterDialogRun {
protected:
    DialogRun() : FilterDialogRun({ZT_DIALOG_PLUGIN, kSection, kSetupCaption, ZT_DIALOG_SCRATCH}) {}
    void SetUp() override;
    RunOutcome Run(std::vector<DialogScript::Step> steps, const Selection& selection = Selection {});
};

// A key of the filter's section, "\x01missing" when it is not there.
std::string ReadSettingForTest(const char* key);

// The settings dialog is up and shows its first rendered preview.
bool DialogShowsPreview();
// The Render calls of the module so far.
int ModuleRenders();
// Writes the screen into the test's output folder.
DialogScript::Step Snapshot(const char* name);
