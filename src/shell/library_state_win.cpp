#include "shell/library_state.h"

#include "options/options.h"
#include "options/options_registry_win.h"

namespace quillo {

void StartUnits() { LoadOptions(); }

void EndUnits() { Options = TOptions(); }

}  // namespace quillo
