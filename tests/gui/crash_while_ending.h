// A crash while the test process ends, after its tests have all reported:
// in the plug-in's unload (DllMain, its static destructors) or anything
// else that runs at exit. A user would see it as a crash dialog when closing
// the host; Wine's loader swallows an exception in DllMain, so without this
// the run would end with exit code 0.
#pragma once

namespace gui {

// From here on, an error exception raised by the system (access violation,
// illegal instruction, heap corruption, ...; not a C++ throw) is reported on
// standard error ("gui_tests: crashed while the process ended: ...") and
// ends the process with the exception's code, as an unhandled one would.
// Call it once every test has run and the harness's threads are joined.
void ReportCrashesWhileEnding();

}  // namespace gui
