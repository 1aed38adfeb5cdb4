/*
 * Defines the single run record, zeroed by its static storage.
 */
#include "run_state.h"

ShellRun gRun;
