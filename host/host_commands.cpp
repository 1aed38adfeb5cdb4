#include "host_commands.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "host_kinds.h"

namespace {

// A filter that keeps making the host run it again is stopped after this many runs.
constexpr int kMaxRuns = 16;

}  // namespace

RunOutcome RunFilterAsHost(PluginEntryProc entry, const Image& source, Image& dest, Selection& selection,
                           const RunOptions& options, MemHandle* parameters)
{
    RunOutcome outcome = RunFilter(entry, source, dest, selection, options, parameters);
    int64_t leaked = outcome.leakedBuffers;
    // The state a filter keeps for its second run lives on the global heap from one run to the
    // next: only what is left after the last run counts.
    int64_t leakedGlobal = outcome.leakedGlobalBlocks;
    std::optional<Selection> removed;
    int runs = 1;
    // While no run has written anything, dest still equals the source: a run again reads
    // the source itself instead of a copy of dest.
    bool unchanged = !outcome.wroteOutput;
    for (std::vector<UINT> ids = TakeHostCommands(); !ids.empty(); ids = TakeHostCommands()) {
        for (UINT id : ids) {
            HostCommand command = HostCommandOf(id);
            if (options.trace) {
                std::fprintf(options.trace, "command %u %s\n", id, HostCommandName(command));
                std::fflush(options.trace);
            }
            switch (command) {
            case HostCommand::Deselect:
                if (selection.kind != Selection::None || selection.floating) {
                    removed = std::move(selection);
                    selection = Selection {};
                }
                break;
            case HostCommand::UndoMask:
                if (removed) {
                    selection = *removed;
                    selection.floating = false;
                    removed.reset();
                }
                break;
            case HostCommand::Rerun:
                if (runs >= kMaxRuns) {
                    outcome.error =
                        "the filter asked to be run again more than " + std::to_string(kMaxRuns) + " times";
                    outcome.leakedBuffers = leaked;
                    outcome.leakedGlobalBlocks = leakedGlobal;
                    return outcome;
                }
                ++runs;
                outcome = unchanged ? RunFilterAgain(entry, source, dest, selection, options, parameters)
                                    : RunFilter(entry, dest, selection, options, parameters);
                unchanged = unchanged && !outcome.wroteOutput;
                leaked += outcome.leakedBuffers;
                leakedGlobal += outcome.leakedGlobalBlocks;
                break;
            case HostCommand::None: break;
            }
        }
    }
    outcome.leakedBuffers = leaked;
    outcome.leakedGlobalBlocks = leakedGlobal;
    return outcome;
}
