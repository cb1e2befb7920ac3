/*
 * Start-up loads the options; the end resets the options, Find text, examined file and EP sig
 * window.
 */
#include "shell/library_state.h"

#include "epsig/ep_sig_window_win.h"
#include "options/options.h"
#include "options/options_registry_win.h"
#include "shell/editor_search_win.h"
#include "shell/editor_win.h"

namespace quillo {

void StartUnits() { LoadOptions(); }

void EndUnits() {
  Options = TOptions();
  LastFindText.clear();
  ExaminedFile.clear();
  ResetEpSigWindow();
}

}  // namespace quillo
