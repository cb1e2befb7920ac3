#include "epsig/ep_sig_window_win.h"

namespace quillo {

std::string ShowGetEpSig(HWND, const std::string&) { return std::string(); }

}  // namespace quillo
