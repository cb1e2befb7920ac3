#include "database/dupe_prompt_win.h"

namespace quillo {

int ShowDupePrompt(HWND, const std::string&, const std::string&, const std::string&) { return 0; }

}  // namespace quillo
