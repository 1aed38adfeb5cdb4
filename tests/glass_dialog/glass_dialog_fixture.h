// Glass's runs with its settings dialog (see filter_dialog_run.h), on a grey scene with a
// rectangular selection in the middle, checking after every run that the dialog and its toolbox
// left no window, DC or GDI object behind; and what the scripts read from the two dialogs.
#pragma once

#include <windows.h>

#include <string>

#include "filter_dialog_run.h"
#include "glass_dialog_items.h"
#include "glass_params.h"

class GlassDialogRun : public FilterDialogRun {
protected:
    GlassDialogRun()
        : FilterDialogRun(
              {ZT_GLASS_PLUGIN, kGlassSettingsSection, kGlassSetupCaption, ZT_GLASS_DIALOG_SCRATCH})
    {
    }
    void SetUp() override;
    RunOutcome Run(std::vector<DialogScript::Step> steps);
    // The record the dialog left, read field by field.
    GlassParams Params() const;
    // The same scene filtered with `record` without the dialog, as a host re-runs a filter.
    Image RenderWithoutDialog(const GlassParams& record);

    Selection selection;
};

// The toolbox window (shown or not), or 0.
HWND Toolbox();
bool ToolboxShown();
int Ticked();  // the "Lighting toolbox" check box

// What the controls show.
int SliderValue(HWND window, int id);
int PickListIndex(HWND window, int id);
int FilmStripFrame();
int SwatchIndex();
int LightDirection();
int LightAngle();

// Steps.
// Clicks a slider of `window` at its left end (fraction 0) or right end (1).
DialogScript::Step SliderToEnd(HWND (*window)(), int id, int fraction);
// Chooses entry `index` of pick list `id` of the settings dialog through its menu.
DialogScript::Step PickEntry(int id, int index);
// Clicks the light picker at this offset from its sphere's centre, in pixels.
DialogScript::Step ClickLight(int dx, int dy);
DialogScript::Step ClickCheckBox();
// Clicks item `id` of the settings dialog, whichever window is active.
DialogScript::Step ClickInSettingsDialog(int id);
// The support's ChoosePreset, no sooner than a person would click again.
DialogScript::Step ChoosePresetNamed(const char* name);
// Notes the preview now shown; PreviewRefreshed waits for the next one.
DialogScript::Step MarkPreview();
DialogScript::Step PreviewRefreshed();
// The first rendered preview (the second image the dialog shows) is up.
DialogScript::Step FirstPreview();
// Writes the settings dialog alone (its window rectangle) as a PNG.
DialogScript::Step SnapshotWindow(HWND (*window)(), std::string path);
