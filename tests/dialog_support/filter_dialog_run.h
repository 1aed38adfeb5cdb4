// A filter's runs through the host's own run, in process, with its settings dialog up on the
// headless screen and a script acting in it as a person would. Each test gets a scratch Windows
// directory for the settings file and a 64 by 48 RGB gradient as its image (a test may replace
// it before Run); the parameter block is kept between the runs of one test, as a host keeps it.
// TearDown checks that no timer, window or buffer is left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "filter_run.h"
#include "image.h"
#include "plugin_module.h"
#include "shell/pixel_buffer.h"

struct FilterDialogModule {
    std::string plugin;       // path of the .8bf
    std::string section;      // the filter's section of the settings file
    std::string caption;      // the settings dialog's caption
    std::string scratchRoot;  // where each test's scratch folder is made
};

class FilterDialogRun : public ::testing::Test {
protected:
    explicit FilterDialogRun(FilterDialogModule module) : moduleInfo(std::move(module)) {}
    void SetUp() override;
    void TearDown() override;

    // Runs the filter with its dialog over `image` (a copy is kept in `before`), while the
    // script acts, as a host runs it: the menu commands the filter posts (deselect, run again,
    // undo the mask) are carried out, so a filter that draws outside the selection makes its
    // second run. Checks that the script ended, that no buffer leaked and the dialog is gone.
    RunOutcome Run(std::vector<DialogScript::Step> steps, const Selection& selection = Selection {});
    std::string SettingsText() const;
    void WriteSettingsText(const std::string& text) const;
    // A key of the filter's section, "\x01missing" when it is not there.
    std::string SettingsValue(const char* key) const;
    // The parameter block the host keeps (null before the first successful run).
    const void* Record() const { return params ? params->data : nullptr; }
    // The parameter block as a record of type R: all zero before the first successful run.
    template <class R> R RecordAs() const
    {
        R record {};
        if (Record())
            std::memcpy(&record, Record(), sizeof record);
        return record;
    }

    FilterDialogModule moduleInfo;
    std::string scratch;
    RunOptions options;  // of every run (the dialog is always asked for)
    Image image;
    Image before;
    MemHandle params = nullptr;
    PluginEntryProc entry = nullptr;
    HINSTANCE module = 0;
    std::string menuName;  // the filter's menu item, through which it asks to be run again
    bool scriptFinished = false;
};

// The preview image the settings dialog shows now (null when none).
const PixelBuffer* ShownPreview();
