#include "options/options_win.h"

namespace quillo {

void ShowOptionsWindow(HWND, HWND) {}

}  // namespace quillo
