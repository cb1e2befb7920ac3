#include "options/options.h"

namespace quillo {

TOptions Options;

}  // namespace quillo
