// A filter run as the host carries it out: the run, then the menu commands the plug-in posted
// to the main window, in their order, after the plug-in call has returned: deselect (or remove
// the mask) clears the selection and defloats a float, re-run invokes the same filter again
// with the same parameter block, undo mask brings back the mask the deselect removed.
#pragma once

#include "filter_run.h"

// The outcome is the last run's; buffers left allocated count over all runs.
RunOutcome RunFilterAsHost(PluginEntryProc entry, Image& image, Selection& selection, const RunOptions& options,
                           MemHandle* parameters);
