// The two clean-up scans of the store. The duplicate scan asks about every
// pair of equal signatures (the later slot is the one offered for removal);
// the dodgy scan removes every dodgy signature and lists them. Both empty
// slots in place and leave the compaction to the list refresh.
#pragma once

#include <cstdint>
#include <string>

namespace quillo {

// Asked once per duplicate pair with the question and caption of the prompt;
// answers with a DupeAnswer (ui_hooks.h). Any other value counts as closed.
using DupeAsker = int (*)(const std::string& question, const std::string& caption);

// The duplicate scan without status texts or messages: for each named slot i
// in order, every later named slot whose signature (trimmed, upper-cased) is
// the same text is offered, in slot order, until the answer is "&Remove All"
// (the rest go unasked) or "&Keep All" (the scan stops). Slots are bucketed by
// signature, so only equal signatures are ever compared; the prompts come in
// the order of a pairwise scan. The scan never reaches past the current
// ItemCount, even if the store shrinks while a prompt is open. Returns the
// number of slots emptied.
int32_t ScanDuplicates(DupeAsker ask);

// The Rem Dupes command and the import's scan: ScanDuplicates through
// Ui.AskDuplicate, with status texts, "Removed N Duplicate Sigs!" and a list
// refresh when anything was removed.
void RemoveDuplicates();

// Removes every named dodgy signature without asking and reports them all:
// "Removed N Dodgy Sigs!", CR LF, "Dodgy: " and a tab before each
// "name (reason)".
void RemoveDodgy();

}  // namespace quillo
