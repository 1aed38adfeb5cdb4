// The test module's runs through the host's own run, with the settings dialog up on the
// headless screen and a script acting in it; the settings file lives in a scratch Windows
// directory of each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialog_script.h"
#include "filter_run.h"
#include "image.h"
#include "shell/filter_record.h"
#include "ui/dialog/setup_dialog.h"

class DialogRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the filter with its dialog over `image` (a copy is kept in `before`), while the
    // script acts. The parameter block is kept between runs of one test, as a host keeps it.
    RunOutcome Run(std::vector<DialogScript::Step> steps, const Selection& selection = Selection {});
    std::string SettingsText() const;
    void WriteSettingsText(const std::string& text) const;
    std::string SettingsValue(const char* key) const;

    std::string scratch;
    RunOptions options;  // of every run (the dialog is always asked for)
    Image image;
    Image before;
    MemHandle params = nullptr;
    PluginEntryProc entry = nullptr;
    HINSTANCE module = 0;
    bool scriptFinished = false;
};

inline constexpr char kSection[] = "Dialog test 2.0";
// A key of the filter's section, "\x01missing" when it is not there.
std::string ReadSettingForTest(const char* key);

// Steps shared by the scripts.
// The settings dialog is up and shows its first rendered preview.
bool DialogShowsPreview();
// The Render calls of the module so far.
int ModuleRenders();
// The preview image the dialog shows now (null when none).
const PixelBuffer* ShownPreview();
HWND SetupBox();
DialogScript::Step Click(int id);
DialogScript::Step WaitFor(LPCSTR caption);
DialogScript::Step WaitGone(LPCSTR caption);
DialogScript::Step Type(const char* text);
DialogScript::Step Snapshot(const char* name);
