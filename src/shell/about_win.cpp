#include "shell/about_win.h"

namespace quillo {

void ShowAbout(HWND) {}

}  // namespace quillo
