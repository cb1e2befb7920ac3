#include "disasm/disasm_win.h"

namespace quillo {

std::string ShowDisAsm(HWND, const std::string& sigText, const std::string&) { return sigText; }

}  // namespace quillo
