// The outcome of the multi-select open-files dialog and how to read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillo {

struct TMultiResult {
  int32_t NameOffset = -1;  // offset of the first file name in Names; -1 when nothing was chosen
  std::string Names;        // the dialog's file buffer as it was left (zero-separated), or empty
  bool TooLong = false;     // the selection did not fit the buffer, so nothing was chosen
};

// The file buffer's size in characters: room for about a thousand names. A
// longer selection counts as nothing chosen, with TooLong set.
constexpr uint32_t OpenFilesBufferSize = 65536;

// What a caller tells the user when the selection was too long.
inline constexpr const char* OpenFilesTooLongWarning =
    "Too many files were picked at once: their names do not fit. The list is unchanged; pick fewer files.";

// The full paths of the selection, in the dialog's order. One file: Names
// holds its path and NameOffset points at its name. Several files: Names holds
// the folder, a zero, then the names each ended by a zero, and NameOffset
// points at the first name. Either way the folder is the text before
// NameOffset less its separator.
std::vector<std::string> SplitMultiResult(const TMultiResult& result);

// The caller's filter (description and pattern pairs, each ended by a zero,
// the whole by a second zero), or "All files" / "*.*" when it is shorter than
// four characters.
std::string FilterOrDefault(std::string_view filter);

// True when the dialog's text reaches the end of its buffer: a selection
// always ends in two zero bytes inside it, so such a text was cut short
// (some dialogs cut a selection that does not fit rather than fail).
bool SelectionWasCut(std::string_view names);

// Builds a filter from description and pattern pairs.
std::string MakeFilter(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace quillo
