#include "shell/library_state.h"

namespace quillo {

void StartUnits() {}

void EndUnits() {}

}  // namespace quillo
