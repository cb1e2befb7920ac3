// GoogleTest's printer, less its debugger output: on Windows it also hands
// each failure to OutputDebugString, whose exception Wine raises and catches
// itself, and under 32-bit emulation that crashes the test process at the
// first failure (an illegal instruction, a broken server connection or a
// segmentation fault), so no later test runs or reports and the process
// never ends cleanly.
#pragma once

namespace gui {

// Replaces the default result printer with one that prints the same lines
// to standard output only. Call it before adding other listeners.
void PrintResultsWithoutDebugOutput();

}  // namespace gui
