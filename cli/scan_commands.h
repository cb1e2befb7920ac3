// The sub-commands of `quillo scan` for scans in parts.
#pragma once

#include "commands.h"

namespace quillo::cli {

// quillo scan list PATH... [--clean PATH...] [--files-from FILE [--null]]
int RunScanList(const Args& args);
// quillo scan merge PART... [--format tsv|json]
int RunScanMerge(const Args& args);

}  // namespace quillo::cli
