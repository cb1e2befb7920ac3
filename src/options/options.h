// The user's settings: the list font and the stay-on-top choice, read from
// the registry when the library loads and written by the options window.
#pragma once

#include <cstdint>
#include <string>

namespace quillo {

struct TOptions {
  std::string FontName = "Tahoma";
  int32_t FontSize = 120;         // point size last chosen in the font dialog (shown only)
  std::string FontHeight = "12";  // the LOGFONT height the list font is made with, as text
  bool OnTop = false;
};

extern TOptions Options;

}  // namespace quillo
