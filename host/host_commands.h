// A filter run as the host carries it out: the run, then the menu commands the plug-in posted
// to the main window, in their order, after the plug-in call has returned: deselect (or remove
// the mask) clears the selection and defloats a float, re-run invokes the same filter again
// with the same parameter block, undo mask brings back the mask the deselect removed.
#pragma once

#include "filter_run.h"

// The first run reads `source` and writes `dest`; every further run works on `dest`. The
// outcome is the last run's; buffers and global blocks left allocated count over all runs.
RunOutcome RunFilterAsHost(PluginEntryProc entry, const Image& source, Image& dest, Selection& selection,
                           const RunOptions& options, MemHandle* parameters);
